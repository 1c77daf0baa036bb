#pragma once

#include <iterator>

#include "core/text/wide_string.h"

// One unit or a surrogate pair; empty for 0 and for a value beyond Unicode.
inline CQX_WideString TextOfCodePoint(char32_t code_point) {
  if (code_point == 0 || code_point > kMaxCodePoint)
    return {};
  if (code_point < kFirstSupplementaryCodePoint)
    return CQX_WideString(static_cast<QxWChar>(code_point));
  const QxWChar pair[] = {HighSurrogateOf(code_point), LowSurrogateOf(code_point)};
  return CQX_WideString(pair, std::size(pair));
}

// A surrogate without its partner stands for itself. 0 for the empty text.
constexpr char32_t FirstCodePoint(CQX_WideStringView text) {
  const char32_t first = text.GetAt(0);
  const char32_t second = text.GetAt(1);
  return IsHighSurrogate(first) && IsLowSurrogate(second) ? CombineSurrogates(first, second) : first;
}
