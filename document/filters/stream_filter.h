#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/containers/byte_buffer.h"
#include "core/memory/heap_array.h"
#include "document/objects/stream.h"

class CQX_DataFilter;

// Reads a stream's data piece by piece, decrypted and decoded, in bounded memory. It cannot seek. Malformed data ends
// early, and filters that have no piecewise form (JPX, JBIG2) are passed over. The stream must neither change nor die
// meanwhile.
class VUZE_StreamFilter : public CQX_Object {
 public:
  // `raw` decrypts but does not decode. Never null.
  static std::unique_ptr<VUZE_StreamFilter> Create(const VUZE_Stream& stream, bool raw = false);
  ~VUZE_StreamFilter();

  // Fills the buffer; fewer bytes mean the end of the data or a failure.
  [[nodiscard]] size_t ReadBlock(std::span<uint8_t> buffer);
  // The stream could not be read, its filters are unusable, or memory was short.
  bool HasFailed() const { return failed_; }
  // Whether what was read is not the whole, decoded data: a filter was passed over, or Flate data was damaged.
  bool HasLostData() const;
  // Whether a filter was passed over, so that what was read is not decoded.
  bool HasPassedOverFilter() const;
  // How many stored bytes have been used.
  int64_t GetSourcePosition() const;

 private:
  explicit VUZE_StreamFilter(const VUZE_Stream& stream);

  void StartDecryption(const StreamFileRange& range);
  size_t ReadStored(std::span<uint8_t> buffer);
  // Refills the pending output, perhaps with nothing; false at the end.
  bool Advance();

  const VUZE_Stream& stream_;
  std::unique_ptr<CQX_DataFilter> chain_;
  int64_t source_offset_ = 0;
  int64_t source_end_;
  HeapBytes read_buffer_;
  // What the chain has not taken yet of the read buffer.
  std::span<const uint8_t> input_;
  CQX_ByteBuffer output_;
  // What the caller has not taken yet of the output.
  std::span<const uint8_t> pending_;
  bool finished_ = false;
  bool failed_ = false;
};
