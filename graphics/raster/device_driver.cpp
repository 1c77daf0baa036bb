/*
 * Fits a float rectangle to whole pixels, each axis by itself, narrowing its outer pixel box by at
 * most one pixel per axis.
 */
#include "graphics/raster/device_driver.h"

#include <cmath>

namespace {

// `start` and `end` lie around `low` and `high`. Answers whether the span is thin.
bool SnapSpan(float low, float high, int32_t& start, int32_t& end) {
  const double wanted = std::ceil(high - low);
  // Negated so that a NaN size counts as thin too.
  const bool thin = !(wanted >= 1);
  if (thin && start == end)
    end = SaturateToInt(start + 1.0);
  // From 0.7 to 2.5 the outer span is 0 to 3 while ceil(1.8) is 2, so start moves to 1, as 0.7
  // exceeds 0.5.
  if (static_cast<double>(end) - start >= (thin ? 1 : wanted) + 1) {
    if (low - static_cast<float>(start) > static_cast<float>(end) - high)
      ++start;
    else
      --end;
  }
  return thin;
}

}  // namespace

SnappedRect SnapToPixels(const CQX_RectF& rect) {
  CQX_RectI pixels = rect.GetOuterRect();
  const bool no_width = SnapSpan(rect.left, rect.right, pixels.left, pixels.right);
  const bool no_height = SnapSpan(rect.bottom, rect.top, pixels.top, pixels.bottom);
  return {pixels, no_width || no_height};
}
