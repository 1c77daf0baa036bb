/*
 * Maps the many names under which the 14 standard fonts appear to one index, and that index to
 * names and built-in font data. The name lookups share one table whose row number is the index, so
 * the order of its rows has to agree with the font constants. Loose matching accepts aliases and
 * rewrites the name; the exact lookup accepts the table's own names alone.
 */
#include "font/face/standard_fonts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "font/data/builtin_font_data.h"

namespace {

struct StandardFont {
  const char* name;
  std::string_view aliases;  // Separated by blanks.
};

// Rows run Courier, Helvetica, Times, Symbol, ZapfDingbats, and the comparisons with
// kHelveticaFont, kTimesFont and kSymbolFont depend on it. An alias must not contain a blank.
constexpr std::array<StandardFont, kStandardFontCount> kStandardFonts = {{
    {"Courier", "CourierNew CourierNewPSMT CourierStd"},
    {"Courier-Bold",
     "Courier,Bold CourierBold CourierNew,Bold CourierNew-Bold CourierNewBold CourierNewPS-BoldMT CourierStd-Bold"},
    {"Courier-BoldOblique",
     "Courier,BoldItalic CourierBoldItalic CourierNew,BoldItalic CourierNew-BoldItalic CourierNewBoldItalic "
     "CourierNewPS-BoldItalicMT CourierStd-BoldOblique"},
    {"Courier-Oblique",
     "Courier,Italic Courier-Italic CourierItalic CourierNew,Italic CourierNew-Italic CourierNewItalic "
     "CourierNewPS-ItalicMT CourierStd-Oblique"},
    {"Helvetica", "Arial ArialMT"},
    {"Helvetica-Bold", "Arial,Bold Arial-Bold Arial-BoldMT ArialBold ArialMT,Bold Helvetica,Bold HelveticaBold"},
    {"Helvetica-BoldOblique",
     "Arial,BoldItalic Arial-BoldItalic Arial-BoldItalicMT ArialBoldItalic ArialMT,BoldItalic Helvetica,BoldItalic "
     "Helvetica-BoldItalic HelveticaBoldItalic"},
    {"Helvetica-Oblique",
     "Arial,Italic Arial-Italic Arial-ItalicMT ArialItalic ArialMT,Italic Helvetica,Italic Helvetica-Italic "
     "HelveticaItalic"},
    {"Times-Roman", "TimesNewRoman TimesNewRomanPS TimesNewRomanPSMT"},
    {"Times-Bold",
     "TimesBold TimesNewRoman,Bold TimesNewRoman-Bold TimesNewRomanBold TimesNewRomanPS-Bold TimesNewRomanPS-BoldMT "
     "TimesNewRomanPSMT,Bold"},
    {"Times-BoldItalic",
     "TimesBoldItalic TimesNewRoman,BoldItalic TimesNewRoman-BoldItalic TimesNewRomanBoldItalic "
     "TimesNewRomanPS-BoldItalic TimesNewRomanPS-BoldItalicMT TimesNewRomanPSMT,BoldItalic"},
    {"Times-Italic",
     "TimesItalic TimesNewRoman,Italic TimesNewRoman-Italic TimesNewRomanItalic TimesNewRomanPS-Italic "
     "TimesNewRomanPS-ItalicMT TimesNewRomanPSMT,Italic"},
    {"Symbol", "SymbolMT"},
    {"ZapfDingbats", ""},
}};

bool IsNameOf(int index, CQX_ByteStringView name) {
  // "symbol" in another case is the name of other fonts, with other encodings.
  const auto matches = [&](CQX_ByteStringView own) {
    return index == kSymbolFont ? name == own : name.EqualIgnoringCase(own);
  };
  // Takes one alias per turn and then drops it with its blank: "Arial ArialMT" yields Arial and
  // leaves ArialMT. The last alias has no blank after it, so std::min stops the cut at the end of
  // the text.
  for (std::string_view rest = kStandardFonts[index].aliases; !rest.empty();) {
    const std::string_view alias = rest.substr(0, rest.find(' '));
    if (matches(alias))
      return true;
    rest.remove_prefix(std::min(alias.size() + 1, rest.size()));
  }
  return matches(kStandardFonts[index].name);
}

}  // namespace

// An alias is replaced by the row's own name: "arialmt" becomes "Helvetica" with index 4. Without
// a match the name stays as it was.
int QxMatchStandardFont(CQX_ByteString& name) {
  for (int index = 0; index < kStandardFontCount; ++index) {
    if (IsNameOf(index, name)) {
      name = kStandardFonts[index].name;
      return index;
    }
  }
  return kNoStandardFont;
}

const char* QxGetStandardFontName(int index) {
  return index >= 0 && index < kStandardFontCount ? kStandardFonts[index].name : nullptr;
}

// Checked against the count of built-in fonts, not of standard ones; an index outside it gives an
// empty span.
std::span<const uint8_t> QxGetBuiltinFontData(int index) {
  return index >= 0 && index < kBuiltinFontCount ? font::kBuiltinFontData[index] : std::span<const uint8_t>();
}

namespace font {

int StandardFontIndex(CQX_ByteStringView name) {
  const auto found = std::ranges::find_if(kStandardFonts, [name](const StandardFont& row) { return name == row.name; });
  return found != kStandardFonts.end() ? static_cast<int>(found - kStandardFonts.begin()) : kNoStandardFont;
}

// Symbol and ZapfDingbats come after Times in the table, so they get Times New Roman as well.
const char* WindowsFamilyOf(int index) {
  return index >= kTimesFont ? "Times New Roman" : index >= kHelveticaFont ? "Arial" : "Courier New";
}

// Valid only for kSymbolFont and the three indexes after it.
const char* BuiltinFamilyName(int index) {
  constexpr std::array kNames = {"Tolva Symbol", "Tolva Dingbats", "Tolva Serif", "Tolva Sans"};
  return kNames[index - kSymbolFont];
}

}  // namespace font
