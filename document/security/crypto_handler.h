#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "core/containers/byte_buffer.h"
#include "core/io/bytes_cache.h"
#include "core/io/stream.h"
#include "document/objects/object.h"

class VUZE_SecurityHandler;

// The state of one piecewise encryption or decryption. Each handler derives its own.
class CryptContext : public CQX_Object {
 public:
  virtual ~CryptContext() = default;
};

// Encrypts and decrypts a document's strings and stream data with the key of a security handler. A cipher supplies
// the piecewise operations, which append to their output; everything else is built on them.
class VUZE_CryptoHandler : public CQX_Object {
 public:
  // In the authenticated mode the ciphertext lies between a nonce and a tag.
  static constexpr size_t kNonceSize = 12;
  static constexpr size_t kTagSize = 16;

  using PositionedRead = std::function<bool(int64_t offset, std::span<uint8_t> buffer)>;

  virtual ~VUZE_CryptoHandler() = default;

  [[nodiscard]] virtual bool Init(const VUZE_Dictionary& encrypt_dict, const VUZE_SecurityHandler& security) = 0;

  // The room that the result needs at most.
  virtual size_t DecryptGetSize(size_t size) const = 0;
  virtual size_t EncryptGetSize(size_t size) const = 0;

  // The starts answer null on failure.
  virtual std::unique_ptr<CryptContext> DecryptStart(ObjectId id) = 0;
  [[nodiscard]] virtual bool DecryptStream(CryptContext& context, std::span<const uint8_t> data,
                                           CQX_ByteBuffer& out) = 0;
  [[nodiscard]] virtual bool DecryptFinish(CryptContext& context, CQX_ByteBuffer& out) = 0;
  virtual std::unique_ptr<CryptContext> EncryptStart(ObjectId id) = 0;
  [[nodiscard]] virtual bool EncryptStream(CryptContext& context, std::span<const uint8_t> data,
                                           CQX_ByteBuffer& out) = 0;
  [[nodiscard]] virtual bool EncryptFinish(CryptContext& context, CQX_ByteBuffer& out) = 0;

  virtual bool UsesNonceAndTag() const { return false; }
  virtual void SetNonceAndTag(std::span<const uint8_t, kNonceSize>, std::span<const uint8_t, kTagSize>) {}
  // To be called after DecryptStart, for stored data of `size` bytes: hands the nonce and tag to the cipher where it
  // uses them, and answers the part that is to be decrypted. Nothing when a read fails.
  std::optional<ByteRange> FindCiphertext(int64_t size, const PositionedRead& read);

  [[nodiscard]] std::optional<HeapBytes> DecryptContent(ObjectId id, std::span<const uint8_t> data);
  [[nodiscard]] std::optional<HeapBytes> EncryptContent(ObjectId id, std::span<const uint8_t> data);
  // A string that cannot be decrypted stays as it is.
  void DecryptStringInPlace(ObjectId id, CQX_ByteString& string);

  // From the source's position to its end, in bounded memory.
  [[nodiscard]] bool DecryptFileStream(ObjectId id, IQX_FileRead& source, IQX_StreamWrite& sink);
  [[nodiscard]] bool EncryptFileStream(ObjectId id, IQX_FileRead& source, IQX_StreamWrite& sink);
  // 0 on failure.
  int64_t GetDecryptedStreamSize(ObjectId id, IQX_FileRead& source);
};
