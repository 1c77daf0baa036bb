/*
 * Splits a requested font name into family and style and turns the style into bits. The
 * constructor first cuts at a comma, then either recognizes a standard text font or looks for a
 * style at the end of the family, and last reads the style text. That last step can undo the
 * split, so the family is final only after it. The free functions prepare names for comparison
 * with installed fonts.
 */
#include "content/font/mapper/font_name_analysis.h"

#include <span>

#include "content/font/face/cjk_name_words.h"
#include "content/font/face/style_words.h"
#include "content/font/mapper/system_font_info.h"

AnalysedFontName::AnalysedFontName(const SubstituteRequest& request) {
  // The at sign marks the vertical form of a Windows face.
  whole = request.is_truetype && request.name.starts_with('@') ? CQX_ByteString(request.name.Mid(1))
                                                               : font::Without(request.name, " ");
  // QxMatchStandardFont can rewrite the name it is given, so the comparison with this copy has to
  // come after the call, as the order around && ensures.
  const CQX_ByteString given = whole;
  is_alias = QxMatchStandardFont(whole) != kNoStandardFont && whole != given;

  const int comma = whole.Find(',');
  has_comma = comma >= 0;
  family = has_comma ? whole.Left(comma) : whole;
  CQX_ByteString style = has_comma ? whole.Mid(comma + 1) : CQX_ByteString();
  if (const int index = QxMatchStandardFont(family); font::IsStandardTextFont(index)) {
    standard_index = index;
    style_bits = font::StyleBitsOfStandardFont(index);
    // This relies on the order of the indexes: fixed-pitch fonts lie below kHelveticaFont, roman
    // ones from kTimesFont on.
    pitch_family = index >= kTimesFont ? pitch_family::kRoman : index < kHelveticaFont ? pitch_family::kFixed : 0;
  } else {
    // At most one of the two texts is filled, because a style is cut off at a hyphen only when
    // there is no comma.
    style += AnalyseOtherFamily(request.flags);
  }
  ReadStyleText(style);
}

CQX_ByteString AnalysedFontName::AnalyseOtherFamily(uint32_t flags) {
  CQX_ByteString style;
  // The last hyphen counts: "Foo-Bar-Bold" gives the family "Foo-Bar" and the style "Bold".
  if (const int hyphen = family.ReverseFind('-'); hyphen >= 0 && !has_comma) {
    style = family.Mid(hyphen + 1);
    family = family.Left(hyphen);
  } else if (const std::optional<StyleWord> suffix = QxGetStyleType(family, NameEnd::End)) {
    family = family.Left(family.GetLength() - font::TextOf(*suffix).GetLength());
    style_bits = font::StyleBitsOf(suffix);
  }
  style_bits |= QxFamilyStyleBits(family);
  pitch_family = (flags & font_flag::kSerif ? pitch_family::kRoman : 0) |
                 (flags & font_flag::kScript ? pitch_family::kScript : 0) |
                 (flags & font_flag::kFixedPitch ? pitch_family::kFixed : 0);
  return style;
}

void AnalysedFontName::ReadStyleText(CQX_ByteStringView style) {
  bool after_bold = false;
  for (bool first = true; !style.empty(); first = false) {
    const std::optional<StyleWord> word = QxGetStyleType(QxParseStyleToken(style), NameEnd::Start);
    // What does not read as a style is part of the family's name.
    if ((first && !word) || (word == StyleWord::Italic && after_bold)) {
      // For "Foo-Xyz" the family was cut to "Foo"; as "Xyz" is no style, it becomes "Foo-Xyz"
      // again. Style bits found before this point are kept.
      family = whole;
      standard_index = kNoStandardFont;
      return;
    }
    const uint32_t bits = font::StyleBitsOf(word);
    // Bold on top of bold becomes extra bold, as when the standard font is bold already and the
    // style says so again. The right side still sees the bits from before this word.
    style_bits |= bits | (bits & style_bits & style_bit::kBold ? style_bit::kExtraBold : 0);
    after_bold = after_bold || (bits & style_bit::kBold);
    if (word == StyleWord::Italic)
      return;
  }
}

CQX_ByteString QxNormalizeFontName(const CQX_ByteString& name) {
  CQX_ByteString key = font::Without(name, " -,");
  // A plus sign in first place is kept, since cutting there would leave an empty key.
  if (const int plus = key.Find('+'); plus > 0)
    key = key.Left(plus);
  key.MakeLower();
  return key;
}

CQX_ByteString QxAdjustScriptFamily(const CQX_ByteString& family, uint32_t style_bits) {
  struct Renaming {
    const char* word;
    const char* family;
  };
  static constexpr Renaming kScripts[] = {
      {"Palace", "PalaceScriptMT"}, {"French", "FrenchScriptMT"}, {"FreeStyle", "FreeStyleScript"}};
  static constexpr Renaming kOthers[] = {
      {"BankGothicBT-Medium", "BankGothic Md BT"}, {"AGaramondPro", "Adobe Garamond Pro"}, {"ForteMT", "Forte"}};
  const bool is_script = font::Holds(family.AsView(), "Script");
  if (is_script && (style_bits & style_bit::kBold))
    return "ScriptMTBold";
  // Both tables need the same number of entries, because the two arrays must have one type for
  // this expression to be an array.
  for (const Renaming& renaming : is_script ? kScripts : kOthers) {
    if (font::Holds(family.AsView(), renaming.word))
      return renaming.family;
  }
  return family;
}
