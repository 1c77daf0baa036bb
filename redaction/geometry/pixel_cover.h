#pragma once

#include <functional>
#include <span>

#include "redaction/geometry/piece.h"

namespace redaction {

// Calls paint(row, first, end) for runs of pixels that together are every pixel of a `width` by `height` image that the
// figures, in pixel coordinates and filled by winding number, touch at all. Runs may overlap.
void ForEachTouchedRun(std::span<const Figure> figures, const PreciseMatrix& to_pixels, int width, int height,
                       const std::function<void(int row, int first, int end)>& paint);

}  // namespace redaction
