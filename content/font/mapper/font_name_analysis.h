#pragma once

#include <cstdint>

#include "content/font/face/standard_fonts.h"
#include "content/font/face/substitute_font.h"

// What the font mapper reads from the name of a requested font.
struct AnalysedFontName {
  explicit AnalysedFontName(const SubstituteRequest& request);

  CQX_ByteString whole;  // Without blanks; for an alias of a standard font, that font's name.
  CQX_ByteString family;
  bool is_alias = false;
  bool has_comma = false;
  int standard_index = kNoStandardFont;  // Of a text font only.
  uint32_t style_bits = 0;
  uint8_t pitch_family = 0;

 private:
  // Answers the style text that it cuts off.
  CQX_ByteString AnalyseOtherFamily(uint32_t flags);
  void ReadStyleText(CQX_ByteStringView style);
};

// Without blanks, hyphens, commas and what follows a plus sign, in lower case.
CQX_ByteString QxNormalizeFontName(const CQX_ByteString& name);
// The Windows family of a few fonts whose PostScript names are unlike it; any other family as it is.
CQX_ByteString QxAdjustScriptFamily(const CQX_ByteString& family, uint32_t style_bits);
