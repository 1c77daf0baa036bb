#pragma once

#include "redaction/area_finder.h"
#include "redaction/cut/image_cut.h"
#include "redaction/refusal.h"
#include "redaction/scrub/cut_log.h"
#include "redaction/scrub/resource_use.h"

namespace redaction {

// Thrown when a page's content meets so many areas with so many glyphs or points that cutting it would not end in time;
// `object` is the form or pattern cell whose content the page was cutting then.
class CutTooCostly : public Refusal {
 public:
  explicit CutTooCostly(uint32_t object = 0)
      : Refusal("a page has too much content under too many markers to be cut in reasonable time, about a minute",
                object) {}
};

// Cuts what a page and its forms draw under the areas, deletes the links there, adds the boxes and writes the content
// back. What else in the document may still tell of the removed content goes into the log.
[[nodiscard]] bool RedactPage(MarkedPage& marked, const PaintOptions& options, ResourceUse& resources, CutLog& log);

}  // namespace redaction
