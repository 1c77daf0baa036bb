#pragma once

#include <memory>
#include <vector>

#include "content/page/objects/path_object.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// poppler lays out the copies of a tiling pattern's cell over a fill or stroke by the box that it and its clip have on
// the page, and draws them a pixel elsewhere where that box meets other copies. Each piece of a cut path that paints
// with such a pattern and meets fewer copies than the path did gets a line beyond what it paints, in a hole of a clip
// of its own, that takes its box only as far out as meeting as many takes; one whose box reaches beyond the path's is
// clipped a point around that. `parent_to_holder` maps the space that patterns of the path's holder lie in to the
// holder's.
// The matrix by which poppler lays out a tiling pattern's cell: the identity where the pattern's gives other than six
// numbers, of which mutool takes the first six (`VUZE_Array::GetMatrix`).
CQX_AffineMatrix PopplerCellMatrix(const VUZE_Dictionary& pattern);

void KeepCellLayout(const VUZE_PathObject& path, std::vector<std::unique_ptr<VUZE_PathObject>>& pieces,
                    const AreasAt& at, const CQX_AffineMatrix& parent_to_holder);

}  // namespace redaction
