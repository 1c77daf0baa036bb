#pragma once

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/raster/coverage_span.h"

namespace spans {

// One colour, ready for the destination's pixels.
struct Paint {
  // In the destination's byte order; a palette index or a bit in the first byte.
  PixelBytes pixel{};
  uint8_t alpha = 0;
  bool full_cover = false;
};

// The pixels of one span that lie in the clip box, from the first on. The last three may be null.
struct Run {
  uint8_t* dest;
  int x;
  int length;
  const uint8_t* covers;
  const uint8_t* clip;
  uint8_t* dest_alpha;
  const uint8_t* backdrop;
};

using Compositor = void (*)(const Paint& paint, const Run& run);

}  // namespace spans

// Paints one colour into a bitmap wherever a shape covers it.
class CQX_Renderer final : public ScanlineSink {
 public:
  // With a `backdrop` of the device's size and depth, the colour goes over that instead of over the device. The
  // options' blend mode is not used. False for an RGB colour on CMYK pixels without a transform.
  [[nodiscard]] bool Init(CQX_DIBitmap& device, const CQX_DIBitmap* backdrop, uint32_t color, bool full_cover,
                          const CompositeOptions& options);
  const CQX_RectI& GetClipBox() const { return clip_box_; }

  // Fails when the clip has no coverage to give.
  bool RenderScanline(int y, std::span<const CoverageSpan> spans) override;

 private:
  bool PrepareColor(uint32_t color, const CompositeOptions& options);

  CQX_DIBitmap* device_ = nullptr;
  const CQX_DIBitmap* backdrop_ = nullptr;
  const CQX_ClipRegion* clip_ = nullptr;
  CQX_RectI clip_box_;
  spans::Paint paint_;
  spans::Compositor compositor_ = nullptr;
};
