#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/text/byte_string.h"

// The standard fonts (ISO 32000-1, 9.6.2.2) and the built-in programs share one numbering. Each of the three text
// families has four fonts: regular, bold, bold italic, italic.
inline constexpr int kNoStandardFont = -1;
inline constexpr int kCourierFont = 0;
inline constexpr int kHelveticaFont = 4;
inline constexpr int kTimesFont = 8;
inline constexpr int kSymbolFont = 12;
inline constexpr int kZapfDingbatsFont = 13;
inline constexpr int kStandardFontCount = 14;
inline constexpr int kSerifMultipleMasterFont = 14;
inline constexpr int kSansMultipleMasterFont = 15;
inline constexpr int kBuiltinFontCount = 16;

// The index of the standard font that `name` is an alias of, which then becomes that font's name; or kNoStandardFont.
int QxMatchStandardFont(CQX_ByteString& name);
// Null outside the standard fonts.
const char* QxGetStandardFontName(int index);
// Empty outside the built-in fonts.
std::span<const uint8_t> QxGetBuiltinFontData(int index);

namespace font {

// The index of the standard font of exactly this name, or kNoStandardFont.
int StandardFontIndex(CQX_ByteStringView name);

constexpr bool IsStandardTextFont(int index) {
  return index >= kCourierFont && index < kSymbolFont;
}

// These take the index of a text font.
constexpr int StandardFamilyOf(int index) {
  return index - index % 4;
}
constexpr bool IsStandardBold(int index) {
  return index % 4 == 1 || index % 4 == 2;
}
constexpr bool IsStandardItalic(int index) {
  return index % 4 >= 2;
}
// The styled font of a regular one; a font that has a style keeps it.
constexpr int StandardVariant(int index, bool bold, bool italic) {
  if (index != StandardFamilyOf(index))
    return index;
  return index + (italic ? (bold ? 2 : 3) : (bold ? 1 : 0));
}
// What viewers go by when they measure a font that is not embedded and states no widths.
struct UnmeasuredFont {
  CQX_ByteStringView name;  // As the dictionary gives it.
  bool has_descriptor = false;
  std::optional<uint32_t> flags;  // The descriptor's.
};
// The standard fonts by whose widths viewers may place such a font's text, the usual one first and none twice. A
// standard font's name, or an alias that viewers know, gives that font alone. Otherwise viewers go by the flags, and a
// font without a descriptor, or with one that lacks Flags, counts as serif with some of them; some take the style
// words of the name too. The font that the name's own words tell, and one whose look it names, may also be chosen.
std::vector<int> StandardFontsForWidths(const UnmeasuredFont& font);
// The standard font that a name tells by its words alone: an optional subset tag, a family (Times, Times New Roman,
// Helvetica, Arial, Courier, Courier New, Symbol, ZapfDingbats or Dingbats) and nothing but style words after it,
// which separators or capitals part. kNoStandardFont when it tells none.
int StandardFontOfNameWords(CQX_ByteStringView name);

// The family that Windows has in the font's place.
const char* WindowsFamilyOf(int index);

// The family that a substitute record reports for one of the four built-in fonts from kSymbolFont on.
const char* BuiltinFamilyName(int index);

}  // namespace font
