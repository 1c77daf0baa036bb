#pragma once

#include "core/text/byte_string.h"

// Set in a result of PDF_UnicodeFromGlyphName when the name has a suffix, as in "a.swash".
inline constexpr char32_t kGlyphVariantBit = 0x80000000;

struct NamedCharacter {
  char32_t unicode = 0;
  bool reliable = false;  // False when only the engine's supplementary names know it.
};

// By the "uniXXXX" and "uXXXXXX" forms and the Adobe Glyph List For New Fonts; 0 for an unknown name.
char32_t PDF_UnicodeFromGlyphName(CQX_ByteStringView name);
// By the same forms and the full Adobe Glyph List, then by the supplementary names.
NamedCharacter PDF_UnicodeFromGlyphNameEx(CQX_ByteStringView name);
// The first name in byte order that the full list has for the character; empty when it has none.
CQX_ByteString PDF_GlyphNameForUnicode(char32_t unicode);
