#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/ascii.h"
#include "core/text/byte_string.h"
#include "document/syntax/char_class.h"

// String tokens (ISO 32000-1, 7.3.4), written and read.

// The token with its brackets.
CQX_ByteString PDF_EncodeString(CQX_ByteStringView bytes, bool hex = false);

// The readers start after the opening bracket and stop after the closing one or at the end of the input. `next` is
// called for one byte at a time and answers a negative value at the end; `emit` is given each char of the string.
// Both answer whether the string was closed.

template <class NextByte, class EmitByte>
bool PDF_ReadLiteralString(NextByte&& next, EmitByte&& emit) {
  const auto is_octal = [](int byte) { return byte >= '0' && byte <= '7'; };
  int64_t depth = 0;
  for (int byte = next(); byte >= 0;) {
    if (byte != '\\') {
      depth += (byte == '(') - (byte == ')');
      if (depth < 0)
        return true;
      emit(static_cast<char>(byte));
      byte = next();
    } else if (byte = next(); is_octal(byte)) {
      int value = 0;
      for (int digits = 0; digits < 3 && is_octal(byte); ++digits, byte = next())
        value = value * 8 + (byte - '0');
      emit(static_cast<char>(value));
    } else if (byte == '\r') {
      if (byte = next(); byte == '\n')
        byte = next();
    } else if (byte >= 0) {
      const size_t escape = std::string_view("nrtbf").find(static_cast<char>(byte));
      if (byte != '\n')
        emit(escape == std::string_view::npos ? static_cast<char>(byte) : "\n\r\t\b\f"[escape]);
      byte = next();
    }
  }
  return false;
}

// In content, viewers read a byte that is neither a hexadecimal digit nor white space as the digit 0.
enum class OtherHexBytes : bool { PassedOver, AreZero };

template <class NextByte, class EmitByte>
bool PDF_ReadHexString(NextByte&& next, EmitByte&& emit, OtherHexBytes others = OtherHexBytes::PassedOver) {
  int high = -1;
  int byte = next();
  for (; byte >= 0 && byte != '>'; byte = next()) {
    int digit = HexDigitValue(byte);
    if (digit < 0 && others == OtherHexBytes::AreZero && !IsPdfWhitespace(static_cast<uint8_t>(byte)))
      digit = 0;
    if (digit < 0)
      continue;
    if (high >= 0)
      emit(static_cast<char>(high << 4 | digit));
    high = high < 0 ? digit : -1;
  }
  if (high >= 0)
    emit(static_cast<char>(high << 4));
  return byte >= 0;
}
