#pragma once

#include <cstdint>

#include "core/text/string_view.h"

// Both take a negative length as up to the terminator, and fold only ASCII letters.

constexpr uint32_t QxHashByteText(const char* text, int length, bool ignore_case = false) {
  uint32_t hash = 0;
  for (const char c : CQX_ByteStringView(text, length))
    hash = hash * 31 + static_cast<uint32_t>(static_cast<signed char>(ignore_case ? ToAsciiLower(c) : c));
  return hash;
}

constexpr uint32_t QxHashWideText(const QxWChar* text, int length, bool ignore_case = false) {
  uint32_t hash = 0;
  for (const QxWChar unit : CQX_WideStringView(text, length))
    hash = hash * 1313 + (ignore_case ? ToAsciiLower(unit) : unit);
  return hash;
}
