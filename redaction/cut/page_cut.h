#pragma once

#include "redaction/area_finder.h"
#include "redaction/cut/image_cut.h"
#include "redaction/scrub/cut_log.h"
#include "redaction/scrub/resource_use.h"

namespace redaction {

// Cuts what a page and its forms draw under the areas, deletes the links there, adds the boxes and writes the content
// back. What else in the document may still tell of the removed content goes into the log.
[[nodiscard]] bool RedactPage(MarkedPage& marked, const PaintOptions& options, ResourceUse& resources, CutLog& log);

}  // namespace redaction
