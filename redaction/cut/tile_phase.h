#pragma once

#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "content/page/page.h"
#include "redaction/area.h"

namespace redaction {

// An appearance stream of one of the page's annotations, drawn over the page: `names` names it under `key`, and
// `to_page` fits its box, under its own matrix, to the annotation's rectangle (ISO 32000-1, 12.5.5). Its objects hold
// its own matrix, as a form's do.
struct Appearance {
  VUZE_Dictionary* names;
  CQX_ByteString key;
  VUZE_Stream* stream;
  CQX_AffineMatrix to_page;
  // Whether viewers draw it: the normal appearance of an annotation that is not hidden.
  bool drawn;
};

// Every appearance stream of the page's annotations, in their order, of each kind and state: a pattern that any of
// them paints with stays in the file with its cell.
std::vector<Appearance> Appearances(const VUZE_Page& page);

// mutool draws the cell of a tiling pattern once for each pattern and scale, where the first content that fills more
// than a step with it lies, and moves that drawing by whole pixels to every later fill: the fraction of a pixel at
// which that first fill lays out the cells holds for all the others. A cut that takes that fill out, or gives a form
// or cell a copy of the pattern, would draw every other cell of it a fraction of a pixel elsewhere. So each pattern,
// and each copy, whose first such fill lies otherwise after the cut than before is first drawn, under an area, where
// the first was.
class TilePhases {
 public:
  // Where the page's first fills with each tiling pattern lay out its cells, before the cut: on the page, in its forms,
  // in the cells that they fill with, as mutool draws each once, and in the annotations drawn over the page.
  static TilePhases Of(const VUZE_Page& page);

  // Draws, first on the cut page, each pattern or copy whose first fill now lies otherwise where the first fill of
  // its pattern did before, within an area that the boxes then paint over. `copied_from` gives a copy's pattern.
  // Of the pattern's first fill before the cut at the scale and turn of `to_page`, from its space to the page's, the
  // matrix from the space that the pattern's matrix maps to, to the page's.
  std::optional<CQX_AffineMatrix> FirstBase(const VUZE_Stream* pattern, const CQX_AffineMatrix& to_page) const;

  [[nodiscard]] bool Keep(VUZE_Page& page, std::span<const CRedactionArea> areas,
                          const std::map<const VUZE_Stream*, const VUZE_Stream*>& copied_from) const;

 private:
  // A pattern with the scale and turn of its cells on the page.
  using Key = std::tuple<const VUZE_Stream*, float, float, float, float>;
  struct First {
    // The space that the pattern's matrix maps to, to the page's.
    CQX_AffineMatrix base;
    // The pattern's space to the page's.
    CQX_AffineMatrix to_page;
  };

  std::map<Key, First> firsts_;
};

}  // namespace redaction
