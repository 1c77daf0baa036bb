/*
 * Declares the simple font that maps codes to glyphs by name or charmap, with standard_index_
 * steering its defaults and its choice of mapping.
 */
#pragma once

#include <optional>

#include "content/font/face/standard_fonts.h"
#include "content/font/simple_font.h"

// A Type 1 or multiple-master font, one of the fourteen standard fonts, or a font of an unknown subtype.
class VUZE_Type1Font final : public VUZE_SimpleFont {
 public:
  VUZE_Type1Font(VUZE_Document* document, VUZE_Dictionary& dict) : VUZE_SimpleFont(FontKind::Type1, document, dict) {}

  uint32_t ExtGlyphFromCode(uint32_t /*code*/) const override { return kNoGlyph; }
  bool GetGlyphNameMap(GlyphNameMap& names) const override;
  uint32_t CodeFromUnicode(char32_t unicode) const override;

 private:
  bool Load() override;
  void LoadStandardFontDefaults();
  void LoadGlyphMap(const GlyphDifferences& differences) override;
  void MapCodesInSfntSubstitute(const GlyphDifferences& differences);
  void MapTextCodes(const GlyphDifferences& differences);
  void MapSymbolicCodes(const GlyphDifferences& differences);
  void MapUnnamedSymbolicCode(uint32_t code);
  void GuessUnicodeOfRenamedGlyphs(const GlyphDifferences& differences);
  // Relies on the order of the standard font indexes: the symbol fonts must come last, and
  // kNoStandardFont must be below kSymbolFont, or ordinary fonts would be taken for symbol fonts.
  bool IsStandardSymbolFont() const { return standard_index_ >= kSymbolFont; }

  int standard_index_ = kNoStandardFont;
};
