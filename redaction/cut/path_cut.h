#pragma once

#include "pdf/page/objects/path_object.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// Leaves of a path what lies outside the areas: its fill as one object, then its stroke.
Remains<VUZE_PathObject> RedactPathObject(const VUZE_PathObject& path, const AreasAt& at);

}  // namespace redaction
