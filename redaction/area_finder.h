#pragma once

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "content/page/page.h"
#include "redaction/area.h"
#include "redaction/area_index.h"
#include "redaction/redaction_names.h"

namespace redaction {

// A parsed page that has at least one area, or whose content is damaged and that has none.
struct MarkedPage {
  std::unique_ptr<VUZE_Page> page;
  std::vector<CRedactionArea> areas;
  // Markers of the page that only fill. All that such a marker paints lies in its area, so it goes whole, also where
  // its clip hides it.
  std::unordered_set<const VUZE_GraphicsObject*> filling_markers = {};
  // Of the areas as they are, where finding them made one; it holds until they change.
  std::unique_ptr<AreaIndex> index = {};
};

// By page index. A page that the tree lists twice is here once.
using MarkedPages = std::map<int, MarkedPage>;

// Finds the markers of a document: all of them, or, given `names`, those of the named figures, as far as the structure
// tree accounts for the names. Throws Refusal for a page that may hold a marker and cannot be read to its end.
MarkedPages FindAreas(VUZE_Document& document, uint32_t marker_color, const RedactionNames* names);

}  // namespace redaction
