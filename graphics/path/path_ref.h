#pragma once

#include "core/memory/count_ref.h"
#include "graphics/path/path.h"

// A path that its holders share until one of them writes.
using VUZE_PathRef = CQX_CountRef<CQX_Path>;
