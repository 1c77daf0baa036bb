#pragma once

#include "content/page/objects/text_object.h"
#include "redaction/cut/cut_result.h"

namespace redaction {

// A rectangle in the holder's space that holds the centre of every character, wherever viewers may place it, and all
// that its Type 3 glyphs paint.
CQX_RectF TextReach(const VUZE_TextObject& text);

// Whether poppler lets the clip of the text's block go after it: it paints text that clips and fills in a pattern
// colour space through the clip of the glyphs shown so far, and then paints what follows unclipped by them.
bool LetsItsClipGo(const VUZE_TextObject& text);

// Takes out every character whose glyph has its centre in an area; one that only grazes stays. A character that is an
// object of its own already goes when more than a third of its height is in the area. A Type 3 glyph goes by what its
// procedure paints as well, and a glyph that viewers may place in several places goes when any of them meets an area.
// Of text that clips and loses all its glyphs, a space stays in their place.
Remains<VUZE_TextObject> RedactTextObject(const VUZE_TextObject& text, const AreasAt& at);

}  // namespace redaction
