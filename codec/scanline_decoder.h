#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "core/memory/checked_integer.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"

class IQX_Pause;

// Decodes an image row by row. It reads the data it was created over in place, so that data must outlive it.
class ICodec_ScanlineDecoder : public CQX_Object {
 public:
  static constexpr uint32_t kUnknownConsumedBytes = UINT32_MAX;

  virtual ~ICodec_ScanlineDecoder() = default;

  virtual uint32_t GetConsumedBytes() const = 0;
  // Announces the size at which the image will be drawn (negative when flipped), before any row is read. The decoder
  // may then deliver a smaller image, and keeps the rows for a second pass. Ignored unless the source size is right.
  virtual void SetOutputSize(int dest_width, int dest_height, int source_width, int source_height) = 0;
  // The down-scale factor; 0 from decoders that know none.
  virtual int GetDecoderParam() const = 0;
  // Valid until the next call; empty when there is no such row. Going backwards restarts the decoding.
  virtual std::span<const uint8_t> GetScanline(int line) = 0;
  // Decodes up to `line`. True when it stopped for the pause object: call again to go on.
  virtual bool SkipToLine(int line, IQX_Pause* pause) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual int GetComponentCount() const = 0;
  virtual int GetBitsPerComponent() const = 0;
  virtual bool IsColorTransformed() const = 0;
  virtual void DropLineCache() = 0;
  // To be called before any row is read. After a true answer the rows hold one gray component.
  virtual bool RequestGrayOutput() = 0;
  // Whether a row delivered so far was filled in, in part or whole, because the data ended or was damaged before it.
  virtual bool HasFilledInRows() const = 0;
};

// The shape of an image's samples.
struct ScanlineFormat {
  int width = 0;
  int height = 0;
  int components = 0;
  int bits_per_component = 0;

  // Both are invalid when a field is negative or a row has 2^31 bits or more.
  CheckedSize RowSize() const { return (CheckedSize(RowBits()) + 7) / 8; }
  CheckedSize AlignedPitch() const { return (CheckedSize(RowBits()) + 31) / 32 * 4; }

 private:
  CQX_CheckedInt32 RowBits() const { return CheckedSize(width) * components * bits_per_component; }
};

// Numbers, skips and caches the rows that a concrete decoder produces in order.
class CCodec_ScanlineDecoder : public ICodec_ScanlineDecoder {
 public:
  uint32_t GetConsumedBytes() const override { return kUnknownConsumedBytes; }
  void SetOutputSize(int dest_width, int dest_height, int source_width, int source_height) final;
  int GetDecoderParam() const final { return down_scale_; }
  std::span<const uint8_t> GetScanline(int line) final;
  bool SkipToLine(int line, IQX_Pause* pause) final;
  int GetWidth() const final { return format_.width; }
  int GetHeight() const final { return format_.height; }
  int GetComponentCount() const final { return format_.components; }
  int GetBitsPerComponent() const final { return format_.bits_per_component; }
  bool IsColorTransformed() const final { return color_transformed_; }
  void DropLineCache() final;
  bool RequestGrayOutput() override { return false; }
  bool HasFilledInRows() const final { return filled_in_rows_; }

 protected:
  explicit CCodec_ScanlineDecoder(const ScanlineFormat& format)
      : source_width_(format.width), source_height_(format.height), format_(format) {}

  [[nodiscard]] virtual bool Rewind() = 0;
  // The next row, of pitch_ bytes, or nothing.
  virtual std::span<const uint8_t> ReadNextLine() = 0;
  virtual void SetOutputSizeImpl(uint32_t /*width*/, uint32_t /*height*/) {}

  // For a change to the rows' content: the next request rewinds, and nothing decoded so far is used again.
  void Restart();
  // For ReadNextLine, when the row it gives is not all data.
  void NoteFilledInRow() { filled_in_rows_ = true; }

  int source_width_;
  int source_height_;
  // As delivered.
  ScanlineFormat format_;
  size_t pitch_ = 0;
  int down_scale_ = 0;
  bool color_transformed_ = false;

 private:
  static constexpr int64_t kNeedsRewind = -1;

  [[nodiscard]] bool RewindIfPast(int line);
  void Advance();

  int64_t next_line_ = kNeedsRewind;
  std::span<const uint8_t> last_row_;
  HeapBytes cache_;
  int cached_rows_ = 0;
  bool filled_in_rows_ = false;
};

// Constructs a decoder and runs its Initialize; null when either fails.
template <class Decoder, class... Args>
std::unique_ptr<Decoder> CreateInitialized(Args&&... args) {
  std::unique_ptr<Decoder> decoder = QxTryMakeUnique<Decoder>(std::forward<Args>(args)...);
  return decoder && decoder->Initialize() ? std::move(decoder) : nullptr;
}
