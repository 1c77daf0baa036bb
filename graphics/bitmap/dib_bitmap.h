#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/heap_array.h"
#include "graphics/bitmap/dib_source.h"
#include "graphics/blend_mode.h"

class CQX_ClipRegion;

enum class QxChannel { Red = 1, Green, Blue, Cyan, Magenta, Yellow, Black, Alpha };

// The rarer arguments of CQX_DIBitmap::Create. A buffer or palette given here stays the caller's.
struct BitmapOptions {
  uint8_t* buffer = nullptr;
  // 0 pads rows to 32 bits.
  int pitch = 0;
  uint32_t* palette = nullptr;
  void* extra_data = nullptr;
};

// How a colour is painted.
struct PaintOptions {
  AlphaFlag alpha_flag = {};
  ColorTransform transform = nullptr;
  QxBlendMode blend = QxBlendMode::Normal;
};

// How pixels are laid over a bitmap.
struct CompositeOptions {
  static CompositeOptions From(const PaintOptions& paint, const CQX_ClipRegion* clip = nullptr,
                               bool rgb_byte_order = false) {
    return {paint.blend, clip, rgb_byte_order, paint.alpha_flag, paint.transform};
  }

  QxBlendMode blend = QxBlendMode::Normal;
  const CQX_ClipRegion* clip = nullptr;
  // The destination holds red, green, blue instead of blue, green, red.
  bool rgb_byte_order = false;
  AlphaFlag alpha_flag = {};
  ColorTransform transform = nullptr;
};

// Pixels in memory. An operation that fails leaves the bitmap as it was, except Create, which leaves it empty.
class CQX_DIBitmap : public CQX_DIBSource {
 public:
  static constexpr size_t kMaxBufferSize = size_t{1} << 30;

  CQX_DIBitmap() = default;
  // A new zero-filled bitmap, or null.
  static std::unique_ptr<CQX_DIBitmap> Make(int width, int height, QxPixelFormat format);

  // Zero-fills the pixels and a separate alpha, which is therefore transparent.
  [[nodiscard]] bool Create(int width, int height, QxPixelFormat format, const BitmapOptions& options = {});
  // Makes this bitmap, which must be empty, a copy of `source` or of its part inside `clip`.
  [[nodiscard]] bool Copy(const CQX_DIBSource& source, const CQX_RectI* clip = nullptr);

  const uint8_t* GetBuffer() const override { return buffer_; }
  uint8_t* GetBuffer() { return buffer_; }
  // Rows are never paged out of memory.
  const void* GetPagedStore() const { return nullptr; }
  // GetPitch() bytes; null outside the bitmap.
  uint8_t* GetWritableScanline(int line) { return const_cast<uint8_t*>(GetScanline(line)); }
  uint8_t* GetWritableAlphaScanline(int line) { return const_cast<uint8_t*>(GetAlphaScanline(line)); }
  uint8_t* GetWritablePixel(int x, int y) { return const_cast<uint8_t*>(GetPixel(x, y)); }
  uint8_t* GetWritableAlpha(int x, int y) { return const_cast<uint8_t*>(GetAlpha(x, y)); }
  void* GetExtraData() const override { return extra_data_; }
  bool IsBitmap() const override { return true; }

  // Neither touches a separate alpha. SetPixel blends by the colour's alpha on QxFormatRgb and QxFormatRgb32 only.
  void Clear(uint32_t color);
  void SetPixel(int x, int y, uint32_t color);

  // These three first convert the bitmap to a format that has the channel. `factor` is in 255ths.
  [[nodiscard]] bool MultiplyAlpha(int factor);
  [[nodiscard]] bool LoadChannel(QxChannel channel, uint8_t value);
  [[nodiscard]] bool LoadChannel(QxChannel channel, const CQX_DIBSource& source, QxChannel source_channel);

  // Nothing converts to 1 bit, to or from QxFormat8bppGray, or from RGB to CMYK without a transform.
  [[nodiscard]] bool ConvertFormat(QxPixelFormat format, ColorTransform transform = nullptr);
  // Replaces pixels. Between different formats only colours are converted, and this bitmap may have no palette.
  [[nodiscard]] bool TransferBitmap(const BlitArea& area, const CQX_DIBSource& source,
                                    ColorTransform transform = nullptr);

  // Lay a bitmap, one colour through a mask, or one colour over the pixels. The first two refuse a destination of
  // 1 bit or with a palette of colours, which CompositeRect paints unmixed; when a source or clip row is missing, they
  // fail with the rows above it painted.
  [[nodiscard]] bool CompositeBitmap(const BlitArea& area, const CQX_DIBSource& source,
                                     const CompositeOptions& options = {});
  [[nodiscard]] bool CompositeMask(const BlitArea& area, const CQX_DIBSource& mask, uint32_t color,
                                   const CompositeOptions& options = {});
  [[nodiscard]] bool CompositeRect(const CQX_RectI& rect, uint32_t color, const PaintOptions& options = {});

 protected:
  const uint8_t* GetScanlineImpl(int line) const override;

 private:
  friend class CQX_DIBSource;

  void Reset();
  // Fills this new bitmap with the colours and alpha of a source of the same size.
  bool ConvertFrom(const CQX_DIBSource& source, ColorTransform transform);

  uint8_t* buffer_ = nullptr;
  HeapArray<uint8_t> owned_buffer_;
  void* extra_data_ = nullptr;
};

// Writes `count` copies of the first `size` bytes of `pixel`.
void FillPixels(uint8_t* dest, const PixelBytes& pixel, int size, int count);
