/*
 * Chooses a font for a character and gives the text layout its measures. The map prefers a font
 * that has the glyph, then tries to load one fallback per character set, and last accepts a font
 * that merely has a code. Loaded fonts are appended, so indexes handed out earlier stay valid.
 */
#include "font/form/font_map.h"

#include "pdf/document/document.h"

namespace {

// The character set of the fonts that cover the character's block; the system's where no code page does.
Charset CharsetOf(QxWChar character) {
  const uint32_t bit = QxUnicodeBlockCodePageBit(character);
  if (bit == 0 || bit == font::code_page_bit::kOem)
    return PDF_SystemDefaultCharset();
  // Takes the lowest character set whose code page bits are exactly this one bit.
  for (int value = 0; value <= UINT8_MAX; ++value) {
    const CodePageBits bits = QxCharsetCodePageBits(Charset(value));
    if (bits.range_index == 0 && bits.bits == bit)
      return Charset(value);
  }
  return Charset::Default;
}

bool HasCode(const VUZE_Font& font, QxWChar character) {
  const uint32_t code = font.CodeForUnicode(character);
  return code != 0 && code != kNoCode;
}

bool HasGlyph(const VUZE_Font& font, QxWChar character) {
  // Glyph 0 is the font's sign for a missing character, so it does not count.
  const uint32_t glyph = HasCode(font, character) ? font.GlyphFromCode(font.CodeForUnicode(character)) : kNoGlyph;
  return glyph != 0 && glyph != kNoGlyph;
}

}  // namespace

int CPVT_FontMap::IndexFor(QxWChar character) {
  for (int index = 0; Has(index); ++index) {
    if (HasGlyph(*FontAt(index), character))
      return index;
  }
  // The set is noted before loading, so a character set without a font is not searched for again.
  if (const Charset charset = CharsetOf(character); searched_.insert(charset).second)
    LoadFallbackFont(charset);
  // A fallback font is not embedded, so the reader's copy may have the glyph that ours lacks.
  for (int index = kDefaultIndex + 1; Has(index); ++index) {
    if (HasCode(*FontAt(index), character))
      return index;
  }
  return kNoFontIndex;
}

void CPVT_FontMap::LoadFallbackFont(Charset charset) {
  AliasedFont fallback = PDF_AcroFormFontForCharset(document_, charset);
  if (!fallback.font)
    return;
  fallback.alias = EnterFont(document_, font_resources_, *fallback.font, fallback.alias);
  fonts_.push_back(std::move(fallback));
}

int CPVT_Provider::CharWidth(int font_index, QxWChar character, int /*style*/) {
  const VUZE_Font* font = fonts_.FontAt(font_index);
  const uint32_t code = font ? font->CodeForUnicode(character) : kNoCode;
  // A missing font or code measures 0 instead of failing.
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

// Hyphen and apostrophe count too, so a word such as "don't" consists of letters throughout.
bool CPVT_Provider::IsLatinLetter(QxWChar character) {
  const QxWChar lower = ToAsciiLower(character);
  return (lower >= 'a' && lower <= 'z') || character == '-' || character == '\'';
}
