#pragma once

#include <cstdint>
#include <optional>

#include "core/geometry/affine_matrix.h"

namespace font {

// How the ordinary glyph of its character is turned or moved to stand for an Adobe-Japan1 CID, in thousandths of the
// em. Nothing for a CID that is the ordinary glyph.
std::optional<CQX_AffineMatrix> Japan1Transform(uint16_t cid);

}  // namespace font
