#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "redaction/area.h"

namespace redaction {

// The areas that an object may meet, and the matrix from the space of its page or form to the page.
struct AreasAt {
  CQX_AffineMatrix ToFrame(const CRedactionArea& area) const { return to_page * area.matrix; }

  std::vector<const CRedactionArea*> areas;
  CQX_AffineMatrix to_page;
  // A pixel's step left and its step up on the page as it is shown at 72 dpi, in page space. poppler puts the origin
  // of a Type 3 glyph on the corner of the pixel that holds it, up to a step of each from its place.
  PointF pixel_left = {-1, 0};
  PointF pixel_up = {0, 1};
};

// What stands in an object's place after a cut, in drawing order; no value when the object is untouched.
template <class Kind>
using Remains = std::optional<std::vector<std::unique_ptr<Kind>>>;

enum class CutResult { Untouched, Changed, Failed };

}  // namespace redaction
