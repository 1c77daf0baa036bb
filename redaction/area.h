#pragma once

#include <optional>
#include <vector>

#include "graphics/path/path.h"

class VUZE_PathObject;

namespace redaction {

// What one marker takes off a page. A turned marker has a frame of its own, in which it stands upright.
struct CRedactionArea {
  // Whether the box shares any point with a rectangle of a space that `to_page` maps to the page.
  bool Meets(const CQX_RectF& rect, const CQX_AffineMatrix& to_page) const;

  // In the frame: content is cut at this. It holds all that a viewer paints of the marker within its clip.
  CQX_RectF box;
  // Page space to the frame.
  CQX_AffineMatrix matrix;
  // In page space: the corners of the box, which is what is painted, and a rectangle around the box.
  std::vector<CQX_PathPoint> outline;
  CQX_RectF page_bounds;
};

// None for a marker that has no points or is clipped away. Throws NonFiniteGeometry for one that overflows.
std::optional<CRedactionArea> MakeArea(const VUZE_PathObject& marker);

// Edges count, and so does a rectangle with coordinates that are no numbers.
inline bool RectsMeet(const CQX_RectF& a, const CQX_RectF& b) {
  return !(a.left > b.right || b.left > a.right || a.bottom > b.top || b.bottom > a.top);
}

}  // namespace redaction
