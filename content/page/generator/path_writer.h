#pragma once

#include "core/containers/text_buffer.h"
#include "graphics/path/path.h"

namespace content {

// The construction operators of a path, with `origin` taken from every point. `scale` is how much the path will be
// enlarged, at the most.
void WritePath(CQX_ByteTextBuffer& out, const CQX_Path& path, PointF origin = {}, float scale = 1);

}  // namespace content
