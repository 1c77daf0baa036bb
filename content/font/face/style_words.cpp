/*
 * Reads style hints out of font names and turns them into the bits, weights and slants that a
 * substitute font needs. One table joins each style word with its bits; a StyleWord is the index
 * into it, so the enum and the table must keep the same order. The bits of words, families and
 * standard fonts share one layout, so WeightOfStyle can judge them together.
 */
#include "content/font/face/style_words.h"

#include <array>

#include "content/font/face/standard_fonts.h"
#include "content/font/face/substitute_font.h"

namespace {

using namespace style_bit;

struct StyleRow {
  CQX_ByteStringView text;
  uint32_t bits;
};

// By StyleWord. A word comes after those that it begins or ends with.
constexpr std::array<StyleRow, 6> kStyleWords = {{{"Bold", kBold},
                                                  {"Italic", kItalic},
                                                  {"BoldItalic", kBold | kItalic},
                                                  {"Reg", 0},
                                                  {"Regular", 0},
                                                  {"ExtraBold", kExtraBold}}};

}  // namespace

std::optional<StyleWord> QxGetStyleType(CQX_ByteStringView name, NameEnd end) {
  // Searched backwards so that the longer word wins: "Arial-BoldItalic" ends with both BoldItalic
  // and Italic, and index 2 is met before index 1.
  for (size_t index = kStyleWords.size(); index-- > 0;) {
    const CQX_ByteStringView word = kStyleWords[index].text;
    if (end == NameEnd::Start ? name.starts_with(word) : name.ends_with(word))
      return static_cast<StyleWord>(index);
  }
  return std::nullopt;
}

CQX_ByteStringView QxParseStyleToken(CQX_ByteStringView& style) {
  // The token is cut before `style` moves on: "Bold,Italic" yields "Bold" and leaves "Italic".
  const CQX_ByteStringView token = style.substr(0, style.find(','));
  style = style.Mid(token.GetLength() + 1);
  return token;
}

uint32_t QxFamilyStyleBits(CQX_ByteStringView family) {
  if (family == "ArialBlack" || family == "Arial Black" || family == "Arial-Black")
    return kBlack;
  const bool is_italic = family == "ArialBlack,Italic" || family == "ArialBlack-Italic" ||
                         family == "Arial Black,Italic" || family == "Arial Black-Italic";
  return is_italic ? kItalic : 0;
}

namespace font {

CQX_ByteStringView TextOf(StyleWord word) {
  return kStyleWords[static_cast<size_t>(word)].text;
}

uint32_t StyleBitsOf(std::optional<StyleWord> word) {
  return word ? kStyleWords[static_cast<size_t>(*word)].bits : 0;
}

uint32_t StyleBitsOfStandardFont(int index) {
  return (IsStandardBold(index) ? kBold : 0) | (IsStandardItalic(index) ? kItalic : 0);
}

// The heaviest bit decides: kBold with kBlack gives 900, kBold alone 700, kItalic alone 400.
int WeightOfStyle(uint32_t style_bits) {
  return style_bits & (kExtraBold | kBlack) ? kBlackWeight : style_bits & kBold ? kBoldWeight : kNormalWeight;
}

bool IsVisibleSlant(int italic_angle) {
  constexpr int kLeastSlant = 5;
  return italic_angle <= -kLeastSlant || italic_angle >= kLeastSlant;
}

// An angle of 0 counts as unstated and gives -12; -3 gives 0, and -15 stays -15.
int SyntheticItalicAngle(int descriptor_angle) {
  return descriptor_angle == 0 ? kSyntheticItalicAngle : IsVisibleSlant(descriptor_angle) ? descriptor_angle : 0;
}

CQX_ByteString Without(CQX_ByteString name, CQX_ByteStringView characters) {
  for (const char character : characters)
    name.Remove(character);
  return name;
}

}  // namespace font
