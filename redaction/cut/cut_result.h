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
};

// What stands in an object's place after a cut, in drawing order; no value when the object is untouched.
template <class Kind>
using Remains = std::optional<std::vector<std::unique_ptr<Kind>>>;

enum class CutResult { Untouched, Changed, Failed };

}  // namespace redaction
