#include "baselib/text/charsets.h"

#include <algorithm>

namespace {

struct UnitRange {
  wchar_t first;
  wchar_t last;

  bool Contains(wchar_t unit) const { return unit >= first && unit <= last; }
};

constexpr UnitRange kSharedCjkRanges[] = {{0x2E80, 0x2EFF}, {0x3000, 0x303F}, {0x3200, 0x4DB5},
                                          {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};

constexpr struct {
  UINT code_page;
  int charset;
} kCjkCodePages[] = {{932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET}, {949, HANGUL_CHARSET}, {950, CHINESEBIG5_CHARSET}};

// The first match counts.
constexpr struct {
  UnitRange range;
  int charset;
} kCharsetRanges[] = {
    {{0x4E00, 0x9FA5}, GB2312_CHARSET},     {{0xE7C7, 0xE7F3}, GB2312_CHARSET},
    {{0x3000, 0x303F}, GB2312_CHARSET},     {{0x2000, 0x206F}, GB2312_CHARSET},
    {{0x3040, 0x30FF}, SHIFTJIS_CHARSET},   {{0x31F0, 0x31FF}, SHIFTJIS_CHARSET},
    {{0xFF00, 0xFFEF}, SHIFTJIS_CHARSET},   {{0xAC00, 0xD7AF}, HANGUL_CHARSET},
    {{0x1100, 0x11FF}, HANGUL_CHARSET},     {{0x3130, 0x318F}, HANGUL_CHARSET},
    {{0x0E00, 0x0E7F}, THAI_CHARSET},       {{0x0370, 0x03FF}, GREEK_CHARSET},
    {{0x1F00, 0x1FFF}, GREEK_CHARSET},      {{0x0600, 0x06FF}, ARABIC_CHARSET},
    {{0xFB50, 0xFEFC}, ARABIC_CHARSET},     {{0x0590, 0x05FF}, HEBREW_CHARSET},
    {{0x0400, 0x04FF}, RUSSIAN_CHARSET},    {{0x011E, 0x011F}, TURKISH_CHARSET},
    {{0x0130, 0x0131}, TURKISH_CHARSET},    {{0x015E, 0x015F}, TURKISH_CHARSET},
    {{0x0100, 0x024F}, EASTEUROPE_CHARSET}, {{0x1E00, 0x1EFF}, VIETNAMESE_CHARSET},
};

constexpr struct {
  int charset;
  const wchar_t* face;
} kDefaultFaces[] = {
    {ANSI_CHARSET, L"Helvetica"}, {SHIFTJIS_CHARSET, L"MS Gothic"},  {HANGUL_CHARSET, L"Batang"},
    {GB2312_CHARSET, L"SimSun"},  {CHINESEBIG5_CHARSET, L"MingLiU"}, {ARABIC_CHARSET, L"Arial"},
    {RUSSIAN_CHARSET, L"Arial"},  {EASTEUROPE_CHARSET, L"Tahoma"},
};

}  // namespace

std::wstring GetDefaultFontForCharset(int charset) {
  for (const auto& row : kDefaultFaces) {
    if (row.charset == charset)
      return row.face;
  }
  return {};
}

int GetCharsetForCharacter(wchar_t unit, UINT ansi_code_page) {
  const bool shared = std::ranges::any_of(kSharedCjkRanges, [unit](UnitRange range) { return range.Contains(unit); });
  for (const auto& row : kCjkCodePages) {
    if (shared && row.code_page == ansi_code_page)
      return row.charset;
  }
  for (const auto& row : kCharsetRanges) {
    if (row.range.Contains(unit))
      return row.charset;
  }
  return ANSI_CHARSET;
}
