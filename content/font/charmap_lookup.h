#pragma once

#include <cstdint>
#include <optional>

#include "content/font/character_code.h"
#include "content/font/cmap/character_collection.h"
#include "content/font/face/font_face.h"
#include "content/font/face/freetype.h"
#include "content/font/face/gsub_table.h"

namespace font {

// The charmap whose codes are those of the collection's code page.
FT_Encoding CharmapEncodingOf(CharacterCollection collection);

// Finds a CID font's glyphs through the charmaps of its face, in their vertical forms when the font is vertical.
// The face must be loaded by the time of the first call.
class CharmapLookup {
 public:
  CharmapLookup(const CQX_FontFace& face, bool vertical) : face_(face), vertical_(vertical) {}

  // Through the selected charmap; the glyph is 0 when that lacks the code.
  FoundGlyph GlyphIndexWithGSUB(uint32_t code);
  // Through the Unicode charmap or, in a Shift-JIS font or one without a selected charmap, through that of the
  // collection's code page. Never glyph 0.
  FoundGlyph GlyphForUnicode(char32_t unicode, CharacterCollection collection);

 private:
  FoundGlyph GlyphForCodePage(char32_t unicode, CharacterCollection collection);

  const CQX_FontFace& face_;
  const bool vertical_;
  std::optional<CQX_CTTGSUBTable> gsub_;
};

inline FoundGlyph NoneIfMissing(FoundGlyph glyph) {
  return glyph.index != 0 ? glyph : FoundGlyph();
}

}  // namespace font
