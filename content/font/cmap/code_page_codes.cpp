/*
 * Converts one character at a time through the platform layer's code-page functions, with a
 * two-byte big-endian buffer for the code. A failed conversion, or input above 16 bits, gives 0.
 */
#include "content/font/cmap/code_page_codes.h"

#include <array>

#include "core/io/byte_order.h"
#include "core/text/code_page.h"

namespace font {

char32_t UnicodeFromCodePage(int code_page, uint32_t code) {
  std::array<uint8_t, 2> bytes;
  StoreBigEndian(bytes.data(), static_cast<uint16_t>(code));
  // A one-byte code sits in the second byte of the buffer, so reading starts there: 0x41 is stored
  // as 00 41, and 41 alone is passed on.
  int32_t length = code > UINT8_MAX ? 2 : 1;
  std::array<QxWChar, 2> units = {};
  uint32_t count = units.size();
  const CodePageResult result = QxMultiByteToUtf16(static_cast<uint16_t>(code_page), &bytes[bytes.size() - length],
                                                   &length, units.data(), &count, true);
  return code <= UINT16_MAX && result == CodePageResult::Done && count == 1 ? units[0] : 0;
}

uint32_t CodeInCodePage(int code_page, char32_t unicode) {
  const auto unit = static_cast<QxWChar>(unicode);
  int32_t length = 1;
  std::array<uint8_t, 2> bytes = {};
  uint32_t count = bytes.size();
  const CodePageResult result =
      QxUtf16ToMultiByte(static_cast<uint16_t>(code_page), &unit, &length, bytes.data(), &count, true);
  // The cast above has cut `unicode` to 16 bits, so a larger value must be refused whatever the
  // conversion gave.
  if (unicode > UINT16_MAX || result != CodePageResult::Done)
    return 0;
  return count == 2 ? LoadBigEndian<uint16_t>(bytes.data()) : bytes[0];
}

}  // namespace font
