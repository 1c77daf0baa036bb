#pragma once

#include <memory>
#include <span>

#include "document/objects/stream_reader.h"

class VUZE_CryptoHandler;

// What becomes of a stream's data when it is written anew.
enum class StreamTreatment {
  // Exactly as it is stored.
  Keep,
  // Flate for data without a filter; otherwise as it is stored.
  Compress,
  // Decoded as far as the general filters go.
  Decode,
  DecodeAndCompress,
  // Decoded, and marked with the identity crypt filter.
  DecodeAndMarkPlain,
};

// A stream's data as it will be written, before encryption, and the dictionary that describes it. The stream itself
// is not changed, and must outlive this.
class VUZE_FlateEncoder {
 public:
  // False when the data cannot be read. Data that does not decode, or compress, is kept as it is stored.
  [[nodiscard]] bool Init(const VUZE_Stream& stream, StreamTreatment treatment);

  std::span<const uint8_t> GetData() const { return data_; }
  const VUZE_Dictionary& GetDict() const { return copy_ ? *copy_ : *original_; }
  void SetLength(int64_t length);

 private:
  VUZE_Dictionary& GetWritableDict();
  void Compress();
  void ReplaceCryptoFilter();

  VUZE_StreamReader reader_;
  HeapBytes compressed_;
  std::span<const uint8_t> data_;
  const VUZE_Dictionary* original_ = nullptr;
  std::unique_ptr<VUZE_Dictionary> copy_;
};

// Bytes after encryption; without a handler, and when they are empty, the bytes that were given.
class VUZE_Encryptor {
 public:
  [[nodiscard]] bool Init(VUZE_CryptoHandler* crypto, ObjectId id, std::span<const uint8_t> data);

  std::span<const uint8_t> GetData() const { return data_; }

 private:
  HeapBytes encrypted_;
  std::span<const uint8_t> data_;
};
