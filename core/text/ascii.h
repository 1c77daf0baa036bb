#pragma once

// ASCII character tests that take any character type and ignore the locale.

constexpr bool IsAsciiDigit(auto c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsAsciiUpper(auto c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(auto c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool IsAsciiLetter(auto c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}

// Tab, line feed, vertical tab, form feed, carriage return and space.
constexpr bool IsAsciiSpace(auto c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char>
constexpr Char ToAsciiLower(Char c) {
  return IsAsciiUpper(c) ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
constexpr Char ToAsciiUpper(Char c) {
  return IsAsciiLower(c) ? static_cast<Char>(c - 'a' + 'A') : c;
}

// 0 to 15, or -1 for a character that is no hexadecimal digit.
constexpr int HexDigitValue(auto c) {
  if (IsAsciiDigit(c))
    return static_cast<int>(c - '0');
  const auto lower = ToAsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? static_cast<int>(lower - 'a') + 10 : -1;
}

constexpr bool IsHexDigit(auto c) {
  return HexDigitValue(c) >= 0;
}

// The digit of the value's low four bits.
constexpr char UpperHexDigit(unsigned value) {
  return "0123456789ABCDEF"[value & 0xF];
}
constexpr char LowerHexDigit(unsigned value) {
  return "0123456789abcdef"[value & 0xF];
}
