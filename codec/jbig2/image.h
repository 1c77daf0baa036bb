#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/jbig2_types.h"
#include "core/geometry/rect.h"
#include "core/io/bit_window.h"
#include "core/memory/heap_array.h"

// T.88, 7.4.1.5.
enum class JBig2ComposeOp : uint8_t { Or = 0, And = 1, Xor = 2, Xnor = 3, Replace = 4 };

namespace jbig2 {

// Nothing for the three values that stand for no operator.
std::optional<JBig2ComposeOp> ToComposeOp(uint32_t value);

// Whether the bitmap has pixels and its buffer holds them all.
bool IsWellFormed(const Jbig2Bitmap& bitmap);

// kBitWindowSize pixels of row `y` from column `x` on, the first in the top bit. What lies outside the bitmap is 0.
inline uint64_t PixelWindow(const Jbig2Bitmap& bitmap, int64_t x, int64_t y) {
  if (y < 0 || y >= bitmap.height || x >= bitmap.width || x <= -kBitWindowSize)
    return 0;
  const int64_t start = x < 0 ? 0 : x;
  uint64_t window = LoadBitWindow(bitmap.rows, static_cast<size_t>(y) * bitmap.pitch * 8 + static_cast<size_t>(start));
  if (bitmap.width - start < 64)
    window &= ~(~uint64_t{0} >> (bitmap.width - start));
  return window >> (start - x);
}

}  // namespace jbig2

// One bit per pixel, 1 for black. An image of no width or no height has no data but keeps its other measure, which
// counts when it is placed as a symbol.
class CJBig2_Image {
 public:
  // The memory that Create would take, in bits; nothing when the size is refused.
  static std::optional<uint64_t> StorageBits(int64_t width, int64_t height);
  // All white, with rows of whole 32-bit words.
  static std::optional<CJBig2_Image> Create(int64_t width, int64_t height);

  CJBig2_Image() = default;
  // Over the caller's rows, which must be well formed.
  explicit CJBig2_Image(const Jbig2Destination& destination);

  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return stride_; }
  bool HasData() const { return width_ > 0 && height_ > 0; }
  std::span<uint8_t> Rows() { return rows_; }
  uint8_t* Row(int y) { return rows_.data() + static_cast<size_t>(y) * stride_; }
  Jbig2Bitmap View() const { return {rows_, width_, height_, stride_}; }

  // Outside the image the first reads white and the second does nothing.
  bool GetPixel(int64_t x, int64_t y) const { return Contains(x, y) && (rows_[ByteOf(x, y)] & BitOf(x)); }
  void SetPixel(int64_t x, int64_t y, bool black) {
    if (Contains(x, y))
      rows_[ByteOf(x, y)] = static_cast<uint8_t>((rows_[ByteOf(x, y)] & ~BitOf(x)) | (black ? BitOf(x) : 0));
  }

  void Fill(bool black);
  void Invert();
  // Row `to` becomes white when there is no row `from`.
  void CopyLine(int to, int from);
  // Adds rows to an image that owns its data. A smaller height changes nothing, and neither does a failure.
  [[nodiscard]] bool Expand(int64_t new_height, bool black);

  // The part of the rectangle that lies outside this image is white.
  std::optional<CJBig2_Image> SubImage(int x, int y, int width, int height) const;
  std::optional<CJBig2_Image> Clone() const { return SubImage(0, 0, width_, height_); }

  // Combines this image, or the part of it in `rect`, into another, clipping at its edges. False, with nothing drawn,
  // when the position is absurdly far out.
  bool ComposeTo(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op) const;
  bool ComposeToRect(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op, const CQX_RectI& rect) const;
  // The same, asked of the destination.
  bool ComposeFrom(int64_t x, int64_t y, const CJBig2_Image& source, JBig2ComposeOp op) {
    return source.ComposeTo(*this, x, y, op);
  }
  bool ComposeFromRect(int64_t x, int64_t y, const CJBig2_Image& source, JBig2ComposeOp op, const CQX_RectI& rect) {
    return source.ComposeToRect(*this, x, y, op, rect);
  }

  // Gives up the first `height` rows of an image that owns its data.
  Jbig2Page TakePage(int height) &&;

 private:
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  size_t ByteOf(int64_t x, int64_t y) const { return static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) / 8; }
  static int BitOf(int64_t x) { return 0x80 >> (x & 7); }
  void Combine(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op, const CQX_RectI& rect) const;

  int width_ = 0;
  int height_ = 0;
  size_t stride_ = 0;
  std::span<uint8_t> rows_;
  HeapBytes owned_rows_;
};
