#include "content/font/form/font_map.h"

#include <bit>

#include "document/document.h"

namespace {

// The character set of the fonts that cover the character's block; the system's where no code page does.
Charset CharsetOf(QxWChar character) {
  // Those of the code-page bits of the OS/2 table, from bit 0 on.
  constexpr uint8_t kCharsets[] = {0,   238, 204, 161, 162, 177, 178, 186, 163, 1, 1, 1, 1, 1, 1,   1,
                                   222, 128, 134, 129, 136, 130, 1,   1,   1,   1, 1, 1, 1, 1, 255, 2};
  const uint32_t bit = QxUnicodeBlockCodePageBit(character);
  if (!std::has_single_bit(bit) || bit == font::code_page_bit::kOem)
    return PDF_SystemDefaultCharset();
  return Charset(kCharsets[std::countr_zero(bit)]);
}

bool HasGlyph(const VUZE_Font& font, QxWChar character) {
  const uint32_t glyph = HasCode(font, character) ? font.GlyphFromCode(font.CodeForUnicode(character)) : kNoGlyph;
  return glyph != 0 && glyph != kNoGlyph;
}

}  // namespace

int CPVT_FontMap::IndexFor(QxWChar character) {
  for (int index = 0; Has(index); ++index) {
    if (HasGlyph(*FontAt(index), character))
      return index;
  }
  if (const Charset charset = CharsetOf(character); searched_.insert(charset).second)
    LoadFallbackFont(charset, character);
  // A fallback font is not embedded, so the reader's copy may have the glyph that ours lacks.
  for (int index = kDefaultIndex + 1; Has(index); ++index) {
    if (HasCode(*FontAt(index), character))
      return index;
  }
  return kNoFontIndex;
}

void CPVT_FontMap::LoadFallbackFont(Charset charset, QxWChar character) {
  AliasedFont fallback = PDF_AcroFormFontForCharset(document_, charset, character);
  if (!fallback.font)
    return;
  fallback.alias = EnterFont(document_, font_resources_, *fallback.font, fallback.alias);
  fonts_.push_back(std::move(fallback));
}

int CPVT_Provider::CharWidth(int font_index, QxWChar character, int /*style*/) {
  const VUZE_Font* font = fonts_.FontAt(font_index);
  const uint32_t code = font ? font->CodeForUnicode(character) : kNoCode;
  return code == kNoCode ? 0 : font->CharWidth(code);
}

int CPVT_Provider::FontAscent(int font_index) {
  const VUZE_Font* font = fonts_.FontAt(font_index);
  return font ? font->GetAscent() : 0;
}

int CPVT_Provider::FontDescent(int font_index) {
  const VUZE_Font* font = fonts_.FontAt(font_index);
  return font ? font->GetDescent() : 0;
}

bool CPVT_Provider::IsLatinLetter(QxWChar character) {
  const QxWChar lower = ToAsciiLower(character);
  return (lower >= 'a' && lower <= 'z') || character == '-' || character == '\'';
}
