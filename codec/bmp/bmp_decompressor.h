/*
 * Declares a decoder whose state lasts from one block of input to the next. The owner sets a
 * block, calls ReadHeader until it is done and then DecodeImage, and supplies more input whenever
 * either answers NeedInput.
 */
#pragma once

#include <cstdint>
#include <span>

#include "codec/bmp/bmp_layout.h"
#include "codec/bmp/bmp_module.h"
#include "core/memory/heap_array.h"

// The state of one BMP decoding; see ICodec_BmpModule. A failure's message goes to the module's `error_text`.
class CCodec_BmpDecompressor : public CQX_Object {
 public:
  CCodec_BmpDecompressor(BmpReceiver& receiver, const char*& error_text)
      : receiver_(receiver), error_text_(error_text) {}

  void SetInput(std::span<const uint8_t> block) { input_.Set(block); }
  std::span<const uint8_t> RemainingInput() const { return input_.Remaining(); }
  ProgressiveStatus ReadHeader();
  void Describe(BmpHeader& header, CQX_DIBAttribute* attribute) const;
  ProgressiveStatus DecodeImage();

 private:
  // Decoding passes through these in order, though an image without rows goes from Seek straight
  // to Finished. Nothing leads out of Failed.
  enum class State { Headers, Seek, Rows, Finished, Failed };

  ProgressiveStatus Fail(const char* message);
  ProgressiveStatus StartRows();
  ProgressiveStatus DecodeRow();
  ProgressiveStatus DecodeRunLengthCode();
  ProgressiveStatus DecodeEscape(uint8_t code, ByteReader& unit);
  ProgressiveStatus Move(uint32_t across, uint32_t down);
  ProgressiveStatus WriteRun(std::span<const uint8_t> packed_indexes, size_t count);
  void DeliverRow();

  BmpReceiver& receiver_;
  // Refers to the owner's pointer, which must outlive this object, as must the receiver.
  const char*& error_text_;
  InputWindow input_;
  State state_ = State::Headers;
  bmp::Layout layout_;
  HeapBytes row_;
  // In the file's order.
  uint32_t next_row_ = 0;
  // Only run-length data uses this position within the row.
  size_t column_ = 0;
};
