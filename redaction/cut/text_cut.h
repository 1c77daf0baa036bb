#pragma once

#include "content/page/objects/text_object.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// A rectangle in the holder's space that holds the centre of every character, wherever viewers may place it, and all
// that its Type 3 glyphs paint.
CQX_RectF TextReach(const VUZE_TextObject& text);

// Takes out every character whose glyph has its centre in an area; one that only grazes stays. A character that is an
// object of its own already goes when more than a third of its height is in the area. A Type 3 glyph goes by what its
// procedure paints as well, and a glyph that viewers may place in several places goes when any of them meets an area.
Remains<VUZE_TextObject> RedactTextObject(const VUZE_TextObject& text, const AreasAt& at);

}  // namespace redaction
