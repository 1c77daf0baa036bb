/*
 * Maps font names and descriptor flags to the shared numbering of standard fonts. One table of
 * names and aliases serves the exact, alias and measured searches, while StandardFontOfNameWords
 * parses a name into a family and style words without it. StandardFontsForWidths combines them: a
 * measured name settles the answer, and otherwise the choices from flags, style words, aliases and
 * name words are gathered in that order. The remaining functions turn an index back into a name,
 * font data or a family to stand in for it.
 */
#include "content/font/face/standard_fonts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/text/ascii.h"

#include "content/font/data/builtin_font_data.h"
#include "content/font/face/substitute_font.h"

namespace {

struct StandardFont {
  const char* name;
  // Separated by blanks. Viewers measure a font that states no widths by the standard font that it names with one of
  // the first; the others only name its look.
  std::string_view aliases;
  std::string_view unmeasured_aliases = "";
};

// A row's position is the font's index, so the order must match the constants in the header: row 6
// is kHelveticaFont + 2, the bold italic Helvetica.
constexpr std::array<StandardFont, kStandardFontCount> kStandardFonts = {{
    {"Courier", "CourierNew CourierNewPSMT", "CourierStd"},
    {"Courier-Bold", "Courier,Bold CourierNew,Bold CourierNew-Bold CourierNewPS-BoldMT",
     "CourierBold CourierNewBold CourierStd-Bold"},
    {"Courier-BoldOblique", "Courier,BoldItalic CourierNew,BoldItalic CourierNew-BoldItalic CourierNewPS-BoldItalicMT",
     "CourierBoldItalic CourierNewBoldItalic CourierStd-BoldOblique"},
    {"Courier-Oblique", "Courier,Italic CourierNew,Italic CourierNew-Italic CourierNewPS-ItalicMT",
     "Courier-Italic CourierItalic CourierNewItalic CourierStd-Oblique"},
    {"Helvetica", "Arial ArialMT"},
    {"Helvetica-Bold", "Arial,Bold Arial-Bold Arial-BoldMT Helvetica,Bold", "ArialBold ArialMT,Bold HelveticaBold"},
    {"Helvetica-BoldOblique",
     "Arial,BoldItalic Arial-BoldItalic Arial-BoldItalicMT Helvetica,BoldItalic Helvetica-BoldItalic",
     "ArialBoldItalic ArialMT,BoldItalic HelveticaBoldItalic"},
    {"Helvetica-Oblique", "Arial,Italic Arial-Italic Arial-ItalicMT Helvetica,Italic Helvetica-Italic",
     "ArialItalic ArialMT,Italic HelveticaItalic"},
    {"Times-Roman", "TimesNewRoman TimesNewRomanPS TimesNewRomanPSMT"},
    {"Times-Bold", "TimesNewRoman,Bold TimesNewRoman-Bold TimesNewRomanPS-Bold TimesNewRomanPS-BoldMT",
     "TimesBold TimesNewRomanBold TimesNewRomanPSMT,Bold"},
    {"Times-BoldItalic",
     "TimesNewRoman,BoldItalic TimesNewRoman-BoldItalic TimesNewRomanPS-BoldItalic TimesNewRomanPS-BoldItalicMT",
     "TimesBoldItalic TimesNewRomanBoldItalic TimesNewRomanPSMT,BoldItalic"},
    {"Times-Italic", "TimesNewRoman,Italic TimesNewRoman-Italic TimesNewRomanPS-Italic TimesNewRomanPS-ItalicMT",
     "TimesItalic TimesNewRomanItalic TimesNewRomanPSMT,Italic"},
    {"Symbol",
     "SymbolMT Symbol,Bold Symbol,Italic Symbol,BoldItalic SymbolMT,Bold SymbolMT,Italic SymbolMT,BoldItalic"},
    {"ZapfDingbats", ""},
}};

bool IsNameOf(int index, CQX_ByteStringView name, bool measured_only) {
  // "symbol" in another case is the name of other fonts, with other encodings.
  const auto matches = [&](CQX_ByteStringView own) {
    return index == kSymbolFont ? name == own : name.EqualIgnoringCase(own);
  };
  const auto listed = [&](std::string_view rest) {
    while (!rest.empty()) {
      const std::string_view alias = rest.substr(0, rest.find(' '));
      if (matches(alias))
        return true;
      // Drops the alias and the blank after it. The last alias has no blank, hence the minimum:
      // "Arial ArialMT" loses 6 characters, then the 7 that are left rather than 8.
      rest.remove_prefix(std::min(alias.size() + 1, rest.size()));
    }
    return false;
  };
  const StandardFont& font = kStandardFonts[index];
  return matches(font.name) || listed(font.aliases) || (!measured_only && listed(font.unmeasured_aliases));
}

}  // namespace

// The name is rewritten on a match alone: "arialmt,bold" becomes "Helvetica-Bold" and gives 5.
int QxMatchStandardFont(CQX_ByteString& name) {
  for (int index = 0; index < kStandardFontCount; ++index) {
    if (IsNameOf(index, name, false)) {
      name = kStandardFonts[index].name;
      return index;
    }
  }
  return kNoStandardFont;
}

const char* QxGetStandardFontName(int index) {
  return index >= 0 && index < kStandardFontCount ? kStandardFonts[index].name : nullptr;
}

std::span<const uint8_t> QxGetBuiltinFontData(int index) {
  // kNoStandardFont is negative, so the result of a failed match gives an empty span here.
  return index >= 0 && index < kBuiltinFontCount ? font::kBuiltinFontData[index] : std::span<const uint8_t>();
}

namespace font {

int StandardFontIndex(CQX_ByteStringView name) {
  const auto found = std::ranges::find_if(kStandardFonts, [name](const StandardFont& row) { return name == row.name; });
  return found != kStandardFonts.end() ? static_cast<int>(found - kStandardFonts.begin()) : kNoStandardFont;
}

namespace {

// Narrower than QxMatchStandardFont: "CourierStd" finds nothing here, though it is an alias of
// Courier there.
int MeasuredStandardFont(CQX_ByteStringView name) {
  for (int index = 0; index < kStandardFontCount; ++index) {
    if (IsNameOf(index, name, true))
      return index;
  }
  return kNoStandardFont;
}

// Compares exactly, so the word must already be in lower case, as ReadStyleWords makes it.
bool IsStyleWord(std::string_view word) {
  constexpr std::array<std::string_view, 16> kWords = {
      "bold",    "italic", "italics", "oblique", "obliques", "bolditalic", "boldoblique", "bolditalics",
      "regular", "roman",  "normal",  "plain",   "book",     "mt",         "ps",          "psmt"};
  return std::ranges::find(kWords, word) != kWords.end();
}

// The words after the family, at separators and where a capital follows a small letter; answers whether all are
// style words, and notes the style.
bool ReadStyleWords(std::string_view rest, bool& bold, bool& italic) {
  // For "PS-BoldMT" the words are "ps", "bold" and "mt": the hyphen ends the first, and the
  // capital after "d" ends the second. A run of capitals such as "PSMT" stays one word.
  std::string word;
  const auto finish = [&] {
    // An empty word counts as known, so separators may follow each other and nothing need follow
    // the family.
    if (word.empty())
      return true;
    const bool known = IsStyleWord(word);
    // Prefix and substring tests let a word that is not parted by capitals, such as "bolditalic",
    // set both styles.
    bold |= word.starts_with("bold");
    italic |= word.find("italic") != std::string::npos || word.find("oblique") != std::string::npos;
    word.clear();
    return known;
  };
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    const bool starts_word = IsAsciiUpper(c) && i > 0 && IsAsciiLower(rest[i - 1]);
    if (c == ',' || c == '-' || c == ' ' || c == '_' || starts_word) {
      // Styles noted before an unknown word stay set, so the caller must not use them when the
      // answer is false.
      if (!finish())
        return false;
    }
    if (c != ',' && c != '-' && c != ' ' && c != '_')
      word += static_cast<char>(IsAsciiUpper(c) ? c - 'A' + 'a' : c);
  }
  return finish();
}

// Fixed pitch outranks serif, so a font with both flags counts as Courier.
int FamilyByFlags(uint32_t flags) {
  return flags & font_flag::kFixedPitch ? kCourierFont : flags & font_flag::kSerif ? kTimesFont : kHelveticaFont;
}

// The search respects case: "Foo-bold" does not hold "Bold".
bool Holds(CQX_ByteStringView name, std::string_view word) {
  return std::string_view(name.data(), name.size()).find(word) != std::string_view::npos;
}

}  // namespace

int StandardFontOfNameWords(CQX_ByteStringView name) {
  constexpr int kTagLength = 7;
  // A plus sign in seventh place ends a subset tag, whose letters are not checked: "ABCDEF+Arial"
  // becomes "Arial". A name that ends at the plus sign is left whole.
  if (name.size() > kTagLength && name[kTagLength - 1] == '+')
    name = name.substr(kTagLength);
  struct Family {
    std::string_view word;
    int index;
  };
  // Longer words first, so that the longest family is taken.
  constexpr std::array<Family, 9> kFamilies = {{{"TimesNewRoman", kTimesFont},
                                                {"Times New Roman", kTimesFont},
                                                {"Times", kTimesFont},
                                                {"Helvetica", kHelveticaFont},
                                                {"Arial", kHelveticaFont},
                                                {"CourierNew", kCourierFont},
                                                {"Courier New", kCourierFont},
                                                {"Courier", kCourierFont},
                                                {"ZapfDingbats", kZapfDingbatsFont}}};
  const std::string_view text(name.data(), name.size());
  int family = kNoStandardFont;
  std::string_view rest;
  // "TimesNewRomanPS-BoldMT" leaves "PS-BoldMT" here and ends as kTimesFont + 1 = 9. Were "Times"
  // tried first, "NewRomanPS-BoldMT" would be left, and "new" is no style word, so the name would
  // be refused.
  for (const Family& row : kFamilies) {
    if (text.size() >= row.word.size() &&
        CQX_ByteStringView(text.substr(0, row.word.size())).EqualIgnoringCase(row.word)) {
      family = row.index;
      rest = text.substr(row.word.size());
      break;
    }
  }
  // As with the aliases, "symbol" in another case names other fonts.
  if (family == kNoStandardFont && text.starts_with("Symbol")) {
    family = kSymbolFont;
    rest = text.substr(6);
  } else if (family == kNoStandardFont && text.starts_with("Dingbats")) {
    family = kZapfDingbatsFont;
    rest = text.substr(8);
  }
  bool bold = false, italic = false;
  // A family word that runs on into other letters is another family's name, such as "Arialic".
  if (family == kNoStandardFont || (!rest.empty() && IsAsciiLower(rest.front())) || !ReadStyleWords(rest, bold, italic))
    return kNoStandardFont;
  // Symbol and ZapfDingbats have no styled fonts. StandardVariant would turn a bold Symbol, 12,
  // into 13, which is ZapfDingbats.
  return IsStandardTextFont(family) ? StandardVariant(family, bold, italic) : family;
}

// For "Foo-Bold" with a descriptor whose flags say serif alone, the flags give Times-Roman (8),
// the style word makes it Times-Bold (9), and the other two find nothing, so the result is {8, 9}.
// The result is never empty, since the choice by flags is always a text font.
std::vector<int> StandardFontsForWidths(const UnmeasuredFont& font) {
  if (const int measured = MeasuredStandardFont(font.name); measured != kNoStandardFont)
    return {measured};
  const bool has_flags = font.has_descriptor && font.flags;
  const uint32_t flags = font.flags.value_or(0);
  const bool forced_bold = has_flags && (flags & font_flag::kForceBold);
  const bool flagged_italic = has_flags && (flags & font_flag::kItalic);
  // Without Flags, some count the font as serif and others as not; without a descriptor, all as serif and plain.
  const int by_flags = has_flags ? StandardVariant(FamilyByFlags(flags), forced_bold, flagged_italic) : kTimesFont;
  // Differs from by_flags when a descriptor lacks Flags: the zero flags give Helvetica here and
  // Times there, so a plain unknown name yields {8, 4}.
  const int family_with_words = font.has_descriptor ? FamilyByFlags(flags) : kTimesFont;
  const bool named_bold = font.has_descriptor && Holds(font.name, "Bold");
  const bool named_italic = font.has_descriptor && (Holds(font.name, "Italic") || Holds(font.name, "Oblique"));
  const int with_words = StandardVariant(family_with_words, forced_bold || named_bold, flagged_italic || named_italic);
  // QxMatchStandardFont overwrites its argument, so it gets a copy and font.name keeps the
  // spelling of the dictionary.
  CQX_ByteString alias(font.name);
  std::vector<int> choices;
  // The order here is the order of the result, and a choice that repeats an earlier one is
  // dropped.
  for (const int choice : {by_flags, with_words, QxMatchStandardFont(alias), StandardFontOfNameWords(font.name)}) {
    if (choice != kNoStandardFont && std::ranges::find(choices, choice) == choices.end())
      choices.push_back(choice);
  }
  return choices;
}

// Relies on each family's fonts lying together in the numbering, so a styled font falls to its
// family: 6 gives Arial. Indices from kSymbolFont up also give Times New Roman.
const char* WindowsFamilyOf(int index) {
  return index >= kTimesFont ? "Times New Roman" : index >= kHelveticaFont ? "Arial" : "Courier New";
}

// The names follow the order of the indices from kSymbolFont to kSansMultipleMasterFont, so 14
// takes the third. The index is not checked and must lie in that range.
const char* BuiltinFamilyName(int index) {
  constexpr std::array kNames = {"Tolva Symbol", "Tolva Dingbats", "Tolva Serif", "Tolva Sans"};
  return kNames[index - kSymbolFont];
}

}  // namespace font
