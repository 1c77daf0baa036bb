#pragma once

#include <cstdint>
#include <functional>

#include "content/page/objects/path_object.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// The stretches of a matrix: how far it takes unit vectors at most and at least.
struct Stretch {
  double most;
  double least;
};
Stretch StretchOf(const CQX_AffineMatrix& m);

// Takes the work that a cut has done, in tests of a glyph against an area; throws when a page may do no more.
using SpendWork = std::function<void(uint64_t)>;

// Whether RedactPathObject spends the work of cutting the path as it goes, rather than the caller before.
bool SpendsAsItCuts(const VUZE_PathObject& path);

// Leaves of a path what lies outside the areas: its fill as one object, then its stroke.
Remains<VUZE_PathObject> RedactPathObject(const VUZE_PathObject& path, const AreasAt& at, const SpendWork& spend);

}  // namespace redaction
