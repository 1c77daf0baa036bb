#pragma once

#include <cstdint>

#include "core/text/string_view.h"

// A Windows character set, as in a LOGFONT. Only those that the code singles out have a name here.
enum class Charset : uint8_t {
  Ansi = 0,
  Default = 1,
  Symbol = 2,
  ShiftJis = 128,
  Hangul = 129,
  Johab = 130,
  Gb2312 = 134,
  Big5 = 136,
};

namespace font {

inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageUtf16 = 1200;
inline constexpr int kUnknownCodePage = 65535;

constexpr bool IsCjkCharset(Charset charset) {
  return charset == Charset::ShiftJis || charset == Charset::Hangul || charset == Charset::Gb2312 ||
         charset == Charset::Big5;
}

constexpr bool IsCjkCodePage(int code_page) {
  return code_page == kCodePageShiftJis || code_page == kCodePageGbk || code_page == kCodePageKorean ||
         code_page == kCodePageBig5;
}

// Bits of ulCodePageRange1 in the OS/2 table.
namespace code_page_bit {
inline constexpr uint32_t kLatin1 = 0x1;
inline constexpr uint32_t kLatin2 = 0x2;
inline constexpr uint32_t kCyrillic = 0x4;
inline constexpr uint32_t kGreek = 0x8;
inline constexpr uint32_t kTurkish = 0x10;
inline constexpr uint32_t kHebrew = 0x20;
inline constexpr uint32_t kArabic = 0x40;
inline constexpr uint32_t kBaltic = 0x80;
inline constexpr uint32_t kVietnamese = 0x100;
inline constexpr uint32_t kAny = 0x200;  // Reserved in the table; stands for "no demand" and "not known".
inline constexpr uint32_t kThai = 0x10000;
inline constexpr uint32_t kJapanese = 0x20000;
inline constexpr uint32_t kSimplifiedChinese = 0x40000;
inline constexpr uint32_t kWansung = 0x80000;
inline constexpr uint32_t kTraditionalChinese = 0x100000;
inline constexpr uint32_t kJohab = 0x200000;
inline constexpr uint32_t kOem = 0x40000000;
inline constexpr uint32_t kSymbol = 0x80000000;
inline constexpr uint32_t kCjk = kJapanese | kSimplifiedChinese | kWansung | kTraditionalChinese | kJohab;
}  // namespace code_page_bit

}  // namespace font

struct CodePageBits {
  int range_index;  // 0 for ulCodePageRange1, 1 for ulCodePageRange2.
  uint32_t bits;
};

// An unknown charset counts as the default one.
CodePageBits QxCharsetCodePageBits(Charset charset);
// font::kUnknownCodePage for an unknown charset.
int QxCodePageFromCharset(Charset charset);
// The default charset for an unknown code page.
Charset QxCharsetFromCodePage(int code_page);
// The bit of ulCodePageRange1 that a font for the character has: 0 when no code page holds its block.
uint32_t QxUnicodeBlockCodePageBit(char32_t code_point);
// The code page that a CJK face name is written in, told from words that such names hold; else 0.
int PDF_CodePageFromFaceName(CQX_ByteStringView name);
