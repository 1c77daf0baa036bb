#pragma once

#include <cstdint>

#include "core/text/wide_string.h"

// The system's default code page; 1252 where the system has none.
inline constexpr int kDefaultCodePage = 0;

// A code page's pair of conversions. What cannot be mapped becomes "?".
struct CQX_CharMap {
  CQX_WideString BytesToWide(CQX_ByteStringView text) const;
  CQX_ByteString WideToBytes(CQX_WideStringView text) const;
  int GetCodePage() const { return code_page; }

  uint16_t code_page;
};

// For 0, 874, 932, 936, 949, 950 and 1250 to 1258; null for any other.
const CQX_CharMap* QxGetCharMapForCodePage(int code_page);
