#pragma once

#include "content/font/simple_font.h"

// A simple TrueType font (ISO 32000-1, 9.6.6.4). Producers follow that clause loosely, so several of the program's
// charmaps are tried, in an order that serves real files.
class VUZE_TrueTypeFont final : public VUZE_SimpleFont {
 public:
  VUZE_TrueTypeFont(VUZE_Document* document, VUZE_Dictionary& dict)
      : VUZE_SimpleFont(FontKind::TrueType, document, dict) {}

  // The number in a name such as "g12"; 0 for any other name.
  static uint32_t GlyphFromGlyphName(CQX_ByteStringView name);

 private:
  enum class Charmap { None, MicrosoftUnicode, MicrosoftSymbol, MacRoman };

  bool Load() override;
  void LoadGlyphMap(const GlyphDifferences& differences) override;
  std::optional<uint32_t> GlyphAtUndefinedCode(uint32_t code) const override;
  std::optional<uint32_t> OtherGlyphAtUndefinedCode(uint32_t code) const override;
  BaseEncoding EncodingThatTheProgramServes() const;

  void MapEncodedCodes(BaseEncoding base, const GlyphDifferences& differences);
  void MapCodesByPosition();
  Charmap SelectCharmapForNames() const;
  uint32_t GlyphOfNamedCode(uint32_t code, CQX_ByteStringView name, Charmap charmap) const;
  uint32_t GuessGlyph(uint32_t code, CQX_ByteStringView name, bool has_differences);

  // Each answers whether it has settled the glyphs.
  bool MapThroughMicrosoftUnicode(BaseEncoding base, const GlyphDifferences& differences);
  bool MapThroughMicrosoftSymbol(BaseEncoding base, const GlyphDifferences& differences);
  bool MapThroughMacRoman();
  bool MapThroughProgramNames(BaseEncoding base, const GlyphDifferences& differences);
  bool MapThroughAnyUnicode(BaseEncoding base, const GlyphDifferences& differences);
  void SetUnicodeFromEncoding(uint32_t code, BaseEncoding encoding);
};
