#pragma once

#include <cstdint>

// The white space of ISO 32000-1, 7.2.2, and the two bytes that PDF text is scanned as white space besides.
constexpr bool IsFilterWhiteSpace(uint8_t byte) {
  return byte == 0 || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ' || byte == 0x80 ||
         byte == 0xFF;
}
