#pragma once

#include <cstdint>
#include <optional>

#include "core/text/byte_string.h"

// The words in a font's name that tell its style.

enum class StyleWord { Bold, Italic, BoldItalic, Reg, Regular, ExtraBold };
enum class NameEnd { Start, End };

namespace style_bit {
inline constexpr uint32_t kBold = 1;
inline constexpr uint32_t kItalic = 2;
inline constexpr uint32_t kExtraBold = 4;
inline constexpr uint32_t kBlack = 8;
}  // namespace style_bit

// The style word that the name begins or ends with, case counting.
std::optional<StyleWord> QxGetStyleType(CQX_ByteStringView name, NameEnd end);
// Takes the text up to the next comma, and the comma, off the front of `style`.
CQX_ByteStringView QxParseStyleToken(CQX_ByteStringView& style);
// The style that the names of Arial Black imply.
uint32_t QxFamilyStyleBits(CQX_ByteStringView family);
// That family is sans serif, whatever its descriptors say.
inline bool QxCheckMyriadPro(CQX_ByteStringView family) {
  return family == "MyriadPro";
}

namespace font {

CQX_ByteStringView TextOf(StyleWord word);
uint32_t StyleBitsOf(std::optional<StyleWord> word);
uint32_t StyleBitsOfStandardFont(int index);
int WeightOfStyle(uint32_t style_bits);
// The slant that imitates italics, given the descriptor's angle; an angle too small to see gives none.
int SyntheticItalicAngle(int descriptor_angle);
bool IsVisibleSlant(int italic_angle);

// The name without each of the characters.
CQX_ByteString Without(CQX_ByteString name, CQX_ByteStringView characters);

}  // namespace font
