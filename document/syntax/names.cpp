/*
 * Converts names between their written form and their plain bytes; apart from zero bytes,
 * PDF_NameDecode restores what PDF_NameEncode escapes.
 */
#include "document/syntax/names.h"

#include <algorithm>

#include "document/syntax/char_class.h"

namespace {

bool NeedsEscape(uint8_t byte) {
  return byte >= 0x80 || byte == '#' || !IsPdfWordByte(byte);
}

}  // namespace

CQX_ByteString PDF_NameDecode(CQX_ByteStringView name) {
  if (name.find('#') == name.npos)
    return name;
  CQX_ByteString decoded;
  decoded.Reserve(name.GetLength());
  for (size_t i = 0; i < name.size(); ++i) {
    // "A#20B" becomes "A B". A "#" with fewer than two bytes after it stands for itself, and a bad
    // digit counts as 0.
    if (name[i] == '#' && i + 2 < name.size()) {
      decoded += static_cast<char>(PDF_HexDigitValue(name[i + 1]) << 4 | PDF_HexDigitValue(name[i + 2]));
      i += 2;
    } else {
      decoded += name[i];
    }
  }
  return decoded;
}

CQX_ByteString PDF_NameEncode(const CQX_ByteString& name) {
  if (std::ranges::none_of(name.Bytes(), NeedsEscape))
    return name;
  CQX_ByteString encoded;
  for (const uint8_t byte : name.Bytes()) {
    if (!NeedsEscape(byte)) {
      encoded += static_cast<char>(byte);
    } else if (byte != 0) {
      // A slash, 0x2F, is written as "#2F".
      const char escape[] = {'#', UpperHexDigit(byte >> 4), UpperHexDigit(byte)};
      encoded += CQX_ByteStringView(escape, sizeof escape);
    }
  }
  return encoded;
}
