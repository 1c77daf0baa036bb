/*
 * Builds byte strings from numbers, wide text and byte buffers, and decodes them as UTF-8. Wide
 * text goes through a CQX_CharMap, that of the default code page unless the caller names another.
 */
#include "core/text/byte_string.h"

#include "core/containers/byte_buffer.h"
#include "core/text/char_map.h"
#include "core/text/wide_string.h"

CQX_ByteString CQX_ByteString::FromInteger(int value, uint32_t flags) {
  char text[kNumberTextSize];
  // The formatter returns the length of what it put into the local buffer, and the string is built
  // from exactly that many characters.
  return {text, QxIntegerToText(text, value, flags)};
}

CQX_ByteString CQX_ByteString::FromFloat(float value, int option) {
  char text[kNumberTextSize];
  return {text, QxFloatToText(value, text, option)};
}

CQX_ByteString CQX_ByteString::FromWideText(const CQX_WideString& text) {
  return FromWideText(text.c_str(), text.GetLength());
}

CQX_ByteString CQX_ByteString::FromWideText(const QxWChar* text, int length) {
  // The lookup cannot give null here, as the table has an entry for kDefaultCodePage.
  return QxGetCharMapForCodePage(kDefaultCodePage)->WideToBytes({text, length});
}

CQX_ByteString& CQX_ByteString::operator=(const CQX_ByteBuffer& buffer) {
  Assign(buffer.data(), buffer.GetSize());
  return *this;
}

void CQX_ByteString::ConvertFrom(const CQX_WideString& text, const CQX_CharMap* map) {
  *this = map ? map->WideToBytes(text) : FromWideText(text);
}

CQX_WideString CQX_ByteString::DecodeUTF8() const {
  return CQX_WideString::FromUTF8Text(AsView());
}
