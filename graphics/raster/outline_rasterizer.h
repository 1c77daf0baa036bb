#pragma once

#include <memory>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/raster/coverage_span.h"

// Turns polygons into 8-bit coverage, with Anti-Grain Geometry. Any coordinate is safe. Operations throw
// std::bad_alloc when memory fails or the outline is too complex to hold, rather than draw a part of it.
class OutlineRasterizer {
 public:
  // Only the fill rule of `fill_mode` matters.
  OutlineRasterizer(const CQX_RectI& clip_box, uint32_t fill_mode);
  ~OutlineRasterizer();

  // `command` is one of Anti-Grain Geometry's path commands. Vertices cannot follow a sweep.
  void AddVertex(double x, double y, unsigned command);

  // The pixels that may have coverage; closes the last polygon.
  CQX_RectI GetBounds();
  // Hands rows `top` to `bottom` to the sink; false when it refuses one.
  [[nodiscard]] bool Sweep(int top, int bottom, bool no_smoothing, ScanlineSink& sink);
  // Writes the coverage into a zeroed 8-bit mask whose corner lies at (`left`, `top`).
  void RenderMask(CQX_DIBitmap& mask, int left, int top, bool no_smoothing);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
