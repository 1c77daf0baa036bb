#pragma once

// QxWChar is the UTF-16 code unit, and QX_WIDE("text") or QX_WIDE('c') a literal of it. On Windows it is wchar_t, so
// that texts pass to and from the system unconverted.
#ifdef _WIN32
using QxWChar = wchar_t;
#define QX_WIDE(literal) L##literal
#else
using QxWChar = char16_t;
#define QX_WIDE(literal) u##literal
#endif

static_assert(sizeof(QxWChar) == 2);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr char32_t kFirstSupplementaryCodePoint = 0x10000;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr char32_t CombineSurrogates(char32_t high, char32_t low) {
  return kFirstSupplementaryCodePoint + ((high & 0x3FF) << 10 | (low & 0x3FF));
}

constexpr QxWChar HighSurrogateOf(char32_t code_point) {
  return static_cast<QxWChar>(0xD800 + ((code_point - kFirstSupplementaryCodePoint) >> 10));
}

constexpr QxWChar LowSurrogateOf(char32_t code_point) {
  return static_cast<QxWChar>(0xDC00 + (code_point & 0x3FF));
}
