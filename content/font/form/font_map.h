#pragma once

#include <set>
#include <vector>

#include "content/font/form/acro_form_fonts.h"
#include "content/font/layout/text_provider.h"

// The fonts of one appearance stream by index: the default appearance's font, then the fonts of the interactive form
// that characters outside it have called for.
class CPVT_FontMap {
 public:
  static constexpr int kDefaultIndex = 0;

  // Fallback fonts are entered in `font_resources`, the stream's "Font" dictionary.
  CPVT_FontMap(VUZE_Document& document, VUZE_Dictionary& font_resources, AliasedFont default_font)
      : document_(document), font_resources_(font_resources), fonts_{std::move(default_font)} {}

  // Null and empty for an index that no font has.
  const VUZE_Font* FontAt(int index) const { return Has(index) ? fonts_[index].font.get() : nullptr; }
  CQX_ByteString AliasAt(int index) const { return Has(index) ? fonts_[index].alias : CQX_ByteString(); }
  // kNoFontIndex when no font can be found for the character.
  int IndexFor(QxWChar character);

 private:
  bool Has(int index) const { return static_cast<size_t>(index) < fonts_.size(); }
  void LoadFallbackFont(Charset charset, QxWChar character);

  VUZE_Document& document_;
  VUZE_Dictionary& font_resources_;
  std::vector<AliasedFont> fonts_;
  std::set<Charset> searched_;
};

// Gives a variable text the fonts of a font map.
class CPVT_Provider final : public IPDF_VariableText_Provider {
 public:
  explicit CPVT_Provider(CPVT_FontMap& fonts) : fonts_(fonts) {}

  int CharWidth(int font_index, QxWChar character, int style) override;
  int FontAscent(int font_index) override;
  int FontDescent(int font_index) override;
  int FontIndexForChar(QxWChar character, int /*charset*/, int /*font_index*/) override {
    return fonts_.IndexFor(character);
  }
  bool IsLatinLetter(QxWChar character) override;
  int DefaultFontIndex() override { return CPVT_FontMap::kDefaultIndex; }

 private:
  CPVT_FontMap& fonts_;
};
