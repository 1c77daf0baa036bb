#pragma once

#include "content/page/objects/graphics_object.h"
#include "core/containers/text_buffer.h"
#include "graphics/path/path.h"

namespace content {

// The construction operators of a path, with `origin` taken from every point. `scale` is how much the path will be
// enlarged, at the most. A path that mutool alone draws is written so that poppler constructs nothing.
void WritePath(CQX_ByteTextBuffer& out, const CQX_Path& path, PointF origin = {}, float scale = 1,
               VUZE_GraphicsObject::DrawnBy drawn_by = VUZE_GraphicsObject::DrawnBy::Both);

// Both readings of a path in one, where the same operators build them; false, having written nothing, where they do
// not.
bool WriteTwoReadings(CQX_ByteTextBuffer& out, const CQX_Path& poppler, const CQX_Path& mutool, float scale = 1);

}  // namespace content
