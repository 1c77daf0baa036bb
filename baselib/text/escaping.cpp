#include "baselib/text/escaping.h"

#include <cstdio>

#include "core/xml/escape.h"

std::wstring EscapeXmlText(std::wstring_view text) {
  std::wstring escaped;
  for (const wchar_t unit : text) {
    if (const CQX_WideStringView entity = QxXmlEntityFor(unit); !entity.empty())
      escaped += entity;
    else
      escaped += unit;
  }
  return escaped;
}

std::string UrlEncode(std::string_view text) {
  return UrlEncodeBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string UrlEncodeBytes(std::span<const uint8_t> bytes) {
  std::string encoded;
  for (const uint8_t byte : bytes) {
    if (NeedsUrlEncoding(byte))
      encoded += PercentEncodeByte(byte);
    else
      encoded += static_cast<char>(byte);
  }
  return encoded;
}

bool NeedsUrlEncoding(uint8_t byte) {
  return byte >= 0x80;
}

std::string PercentEncodeByte(uint8_t byte) {
  char text[sizeof("%ff")];
  std::snprintf(text, sizeof(text), "%%%02x", byte);
  return text;
}
