#pragma once

#include "pdf/page/page.h"
#include "redaction/area.h"

namespace redaction {

// Fills the area's box, opaque and in a form of its own, over all that the page has so far.
[[nodiscard]] bool AddRedactionBox(VUZE_Page& page, const CRedactionArea& area, Rgb255 color);

}  // namespace redaction
