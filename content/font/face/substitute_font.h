#pragma once

#include <cstdint>

#include "content/font/face/charsets.h"
#include "core/text/byte_string.h"

// The Flags of a font descriptor (ISO 32000-1, 9.8.2), and the bits that the library adds to them.
namespace font_flag {
inline constexpr uint32_t kFixedPitch = 0x1;
inline constexpr uint32_t kSerif = 0x2;
inline constexpr uint32_t kSymbolic = 0x4;
inline constexpr uint32_t kScript = 0x8;
inline constexpr uint32_t kNonsymbolic = 0x20;
inline constexpr uint32_t kItalic = 0x40;
inline constexpr uint32_t kAllCap = 0x10000;
inline constexpr uint32_t kForceBold = 0x40000;

// Weight, italic angle, serif and pitch can be trusted.
inline constexpr uint32_t kCompleteDescriptor = 0x80000;
inline constexpr uint32_t kCidFontRequest = 0x100000;
// An Identity CMap without a character collection: a font of the right name need not cover the charset.
inline constexpr uint32_t kUnknownCollection = 0x200000;
// The Latin glyphs of the substitute may be too wide or too narrow for the font's widths.
inline constexpr uint32_t kProportionalLatin = 0x400000;
// A request that names the font itself, rather than a look-alike.
inline constexpr uint32_t kExactCandidate = 0x800000;
inline constexpr uint32_t kExplicitWeight = 0x1000000;
inline constexpr uint32_t kExplicitItalic = 0x2000000;
}  // namespace font_flag

namespace substitute_flag {
inline constexpr uint32_t kMultipleMaster = 0x1;
inline constexpr uint32_t kSymbolicRetried = 0x20;
// The face is the font that was asked for.
inline constexpr uint32_t kExact = 0x40;
// A built-in font or a standard font's name stands in.
inline constexpr uint32_t kStandard = 0x80;
inline constexpr uint32_t kStandardAlias = 0x100;
inline constexpr uint32_t kProportionalLatin = 0x200;
}  // namespace substitute_flag

inline constexpr int kNormalWeight = 400;
inline constexpr int kBoldWeight = 700;
inline constexpr int kBlackWeight = 900;
inline constexpr int kSyntheticItalicAngle = -12;

// What a PDF font without a usable program asks for.
struct SubstituteRequest {
  // Only a complete descriptor is believed.
  int DescriptorWeight() const { return flags & font_flag::kCompleteDescriptor && weight ? weight : kNormalWeight; }
  int DescriptorItalicAngle() const { return flags & font_flag::kCompleteDescriptor ? italic_angle : 0; }
  // A standard text font is not taken for a symbol font, whatever the flags say.
  Charset WantedCharset(bool is_standard_text_font) const {
    if (code_page != 0)
      return QxCharsetFromCodePage(code_page);
    return !is_standard_text_font && (flags & font_flag::kSymbolic) ? Charset::Symbol : Charset::Ansi;
  }

  CQX_ByteStringView name = {};
  bool is_truetype = false;
  uint32_t flags = 0;
  int weight = 0;
  int italic_angle = 0;
  int code_page = 0;
};

// How a substitute face differs from the font that was asked for.
struct CQX_SubstituteFont {
  void* native_handle = nullptr;
  CQX_ByteString family;
  Charset charset = Charset::Ansi;
  uint32_t flags = 0;
  int weight = 0;        // 0 when the face has the weight itself.
  int italic_angle = 0;  // 0 unless the face is to be slanted.
  bool cjk_synthesis = false;
  int cjk_weight = 0;
  bool cjk_italic = false;
};
