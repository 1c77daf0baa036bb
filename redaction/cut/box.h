#pragma once

#include <span>

#include "content/page/page.h"
#include "redaction/area.h"
#include "redaction/scrub/resource_use.h"

namespace redaction {

// Fills the areas' boxes, opaque and in a form of their own, over all that the page has so far. Each box is a path of
// its own, so that boxes which overlap do not cancel out. The form names no resource, as `resources` is told.
[[nodiscard]] bool AddRedactionBox(VUZE_Page& page, std::span<const CRedactionArea> areas, Rgb255 color,
                                   ResourceUse& resources);

}  // namespace redaction
