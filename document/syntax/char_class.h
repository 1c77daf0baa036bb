#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/text/ascii.h"

// The classes of ISO 32000-1, 7.2.2. Files in the field also use 0x80 and 0xFF as white space.
enum class PdfCharClass : char { Whitespace = 'W', Delimiter = 'D', Numeric = 'N', Regular = 'R' };

inline constexpr std::array<PdfCharClass, 256> kPdfCharClasses = [] {
  std::array<PdfCharClass, 256> classes{};
  classes.fill(PdfCharClass::Regular);
  for (const int byte : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20, 0x80, 0xFF})
    classes[byte] = PdfCharClass::Whitespace;
  for (const char byte : std::string_view("%()/<>[]{}"))
    classes[byte] = PdfCharClass::Delimiter;
  for (const char byte : std::string_view("+-.0123456789"))
    classes[byte] = PdfCharClass::Numeric;
  return classes;
}();

constexpr bool IsPdfWhitespace(uint8_t byte) {
  return kPdfCharClasses[byte] == PdfCharClass::Whitespace;
}
constexpr bool IsPdfDelimiter(uint8_t byte) {
  return kPdfCharClasses[byte] == PdfCharClass::Delimiter;
}
constexpr bool IsPdfNumeric(uint8_t byte) {
  return kPdfCharClasses[byte] == PdfCharClass::Numeric;
}
// Regular or numeric: a byte that goes on with a word.
constexpr bool IsPdfWordByte(uint8_t byte) {
  return !IsPdfWhitespace(byte) && !IsPdfDelimiter(byte);
}
constexpr bool IsPdfLineEnd(uint8_t byte) {
  return byte == '\r' || byte == '\n';
}

// 0 for a byte that is no hexadecimal digit.
constexpr int PDF_HexDigitValue(uint8_t byte) {
  return IsHexDigit(byte) ? HexDigitValue(byte) : 0;
}
