#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "content/page/form_xobject.h"
#include "content/page/parser/parse_session.h"
#include "content/page/state/color_state.h"
#include "redaction/area.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// A copy of a cell that shows beside the areas, through which the objects of the cell are seen there.
struct ShownCell;

// Where an object of a cell shows beside the areas: the matrix from its holder's space to the page at one copy of the
// cell, and that copy, which lets only part of it through. Without a copy, the object may show anywhere there.
struct CellView {
  CQX_AffineMatrix to_page;
  const ShownCell* through = nullptr;
};

// How an object of a tiling pattern's cell, or of a form in it, is cut.
struct CellPlacement {
  // In the frame of the one cell position where it shows beside the areas, given by the matrix from its holder's space
  // to the page; without one, it is taken out whole, unless it is seen.
  std::optional<CQX_AffineMatrix> at;
  // A form that shows beside the areas at several positions is kept, and its own objects are cut as they are listed;
  // so is any other object that is listed for its soft mask alone.
  bool inside = false;
  // Of an object that paints with a tiling pattern and is kept or cut, every place where it shows beside the areas, at
  // which what that pattern paints is judged in turn.
  std::vector<CellView> seen = {};
  // Of text cut at `at`, a small area in page space there at the centre of each glyph that shows beside the areas
  // nowhere: it may show under them at another copy of the cell, and goes too.
  std::vector<CRedactionArea> unseen = {};
  // Of an object that is kept or cut and paints under a soft mask, the mask's group, parsed for the cell: its objects
  // are placed as those of the cell, within what the object paints, and the object takes the group cut as they are
  // listed. None where all of them are kept.
  std::shared_ptr<VUZE_FormXObject> mask_group = {};
  // Of an object that is kept or cut and paints with a shading pattern whose ExtGState sets a soft mask, each place,
  // from its holder's space to the page, at which that mask's group is cut.
  std::vector<CQX_AffineMatrix> mask_places = {};
};

// An object that is not listed shows beside the areas in several positions and is kept.
using CellPlacements = std::map<const VUZE_GraphicsObject*, CellPlacement>;

// What the cells of one page's patterns may cost together. Every cell is parsed anew for each page or form that
// paints with it, and patterns may paint with patterns: a stencil of a drawing that is hatched and placed a thousand
// times is a thousand cells. Each cell charges `spend` (the page's time, given the pattern's object) for the objects
// parsed and the tests made, which throws once the page has spent all it may.
struct PatternWork {
  static constexpr size_t kMaxCells = 65536;

  PatternWork(size_t budget, std::function<void(uint64_t, uint32_t)> spend)
      : session(budget), spend(std::move(spend)) {}

  ParseSession session;
  std::function<void(uint64_t, uint32_t)> spend;
  size_t cells_left = kMaxCells;
  // Each copy of a pattern that the cut made, with the pattern it copies.
  std::map<const VUZE_Stream*, const VUZE_Stream*> copied_from;
  // Of each pattern that a copy was made of, the places in its cell's list of the objects that the copy lost because
  // they showed beside the areas nowhere.
  std::map<VUZE_Stream*, std::set<size_t>, std::less<>> taken_out;
};

// Cuts a parsed cell as placed and, when that changes it, gives it a stream of its own with the content written back.
// `to_page` places the cell at its first position.
using CellCut =
    std::function<CutResult(VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page, const CellPlacements& placements)>;

// The objects of a page, form or cell that may paint with tiling patterns. Those of a cell are placed as the cell's
// cut places them, and the others are left alone; `to_page` then places the cell at its first position.
struct PatternPainters {
  VUZE_ContentHolder& holder;
  CQX_AffineMatrix to_page;
  const CellPlacements* placements = nullptr;
};

// Whether the object paints in the colours that it holds: a shading and an image that is no stencil paint in none,
// but hold those that their content chose.
bool PaintsInItsColours(const VUZE_GraphicsObject& object);

// The shading pattern that an object of the holder chooses for the target, where its ExtGState sets a soft mask with a
// group; null for one that the holder, a form, inherits as the colour, which belongs to the content that chose it.
VUZE_Dictionary* MaskedShading(const VUZE_GraphicsObject& object, PaintTarget target, const VUZE_ContentHolder& holder);

// Gives the objects that paint with a tiling pattern near an area a copy of the pattern whose cell keeps only what
// shows beside the areas, and leaves the pattern itself to its other users. Throws Refusal for a cell that cannot be
// read or laid out, and beyond the work's limits.
[[nodiscard]] CutResult RedactTilingPatterns(const PatternPainters& painters, std::span<const CRedactionArea> areas,
                                             PatternWork& work, const CellCut& cut);

// One way that a viewer lays out a pattern that content in a form or cell paints with, where viewers differ: in the
// space of the form that inherits it, as at the pattern's first fill at that scale, by the other reading of its matrix,
// and from the first copy of the cell that paints with it. Each that does not apply leaves the layout at hand.
struct Reading {
  bool in_form = false;
  bool as_first_fill = false;
  bool other_matrix = false;
  bool from_first_copy = false;
  // poppler lays out a pattern that a cell on a page paints with in the page's space.
  bool in_page_space = false;
};

// Of the objects that `secret` lists for each pattern by their places in its cell, drops those that the holder's other
// objects that paint with it show beside the areas: what they show nowhere would stay in the file, and in mutool's
// text, through the pattern that they keep. Throws Refusal as RedactTilingPatterns does. Without `reading`, every
// layout that some viewer takes counts.
// `first_base` gives, for a pattern and the matrix from its space to the page, the one from the space that its matrix
// maps to, to the page, of its first fill at that scale, if any: mutool lays out the cells of every later fill there.
using FirstBase = std::function<std::optional<CQX_AffineMatrix>(const VUZE_Stream*, const CQX_AffineMatrix&)>;
void DropShownElsewhere(const PatternPainters& painters, std::span<const CRedactionArea> areas, PatternWork& work,
                        std::map<VUZE_Stream*, std::set<size_t>, std::less<>>& secret, const FirstBase& first_base,
                        std::optional<Reading> reading = std::nullopt);

// Lays out each cell that the holder's objects paint with over what paints with it, as DropShownElsewhere does, and
// hands it, parsed, with its place and the placements of its objects, to `judge`: a cell's copies show what it paints
// wherever the fills of its painters reach, and what the cell paints with other patterns is judged there in turn.
// Placements are none where all of the cell shows beside the areas.
using CellJudge =
    std::function<void(VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page, const CellPlacements& placements)>;
void JudgeCellsPaintedWith(const PatternPainters& painters, std::span<const CRedactionArea> areas, PatternWork& work,
                           const FirstBase& first_base, const CellJudge& judge);

// From the space of the pattern's cell to the page, at the copy that lies at the origin of its lattice, where the
// holder's objects paint with it and `to_page` places the holder; none for steps or a matrix that lay out no cell.
std::optional<CQX_AffineMatrix> CellToPage(const VUZE_ContentHolder& holder, const VUZE_Stream& pattern,
                                           const CQX_AffineMatrix& to_page);

// Has the holder's objects that paint with one of the patterns paint with its copy instead; answers whether any does.
bool RepaintWithCopies(const PatternPainters& painters,
                       const std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies);

}  // namespace redaction
