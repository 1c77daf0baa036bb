#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>

#include "core/text/number_text.h"
#include "core/text/shared_string.h"

class CQX_ByteBuffer;
class CQX_WideString;
struct CQX_CharMap;

using CQX_StringData = StringData<char>;

// A string of bytes: names, UTF-8 or code-page text, or binary data with zeros in it. Most operations, and the rules
// on sharing and failure, are those of SharedString.
class CQX_ByteString : public SharedString<CQX_ByteString, char> {
 public:
  using SharedString::SharedString;
  constexpr CQX_ByteString() = default;
  CQX_ByteString(const uint8_t* bytes, std::integral auto length) : SharedString(View(bytes, length)) {}
  explicit CQX_ByteString(std::span<const uint8_t> bytes) : SharedString(View(bytes)) {}

  // See QxIntegerToText and QxFloatToText.
  static CQX_ByteString FromInteger(int value, uint32_t flags = kIntegerSigned);
  static CQX_ByteString FromFloat(float value, int option = 0);
  // In the system's default code page.
  static CQX_ByteString FromWideText(const CQX_WideString& text);
  static CQX_ByteString FromWideText(const QxWChar* text, int length = -1);

  CQX_ByteString& operator=(View text) {
    AssignRaw(text);
    return *this;
  }
  CQX_ByteString& operator=(const char* text) { return *this = View(text); }
  CQX_ByteString& operator=(const CQX_ByteBuffer& buffer);
  void Assign(const uint8_t* bytes, int length) { *this = CQX_ByteString(bytes, length); }
  // A null map means the system's default code page.
  void ConvertFrom(const CQX_WideString& text, const CQX_CharMap* map = nullptr);

  std::span<const uint8_t> Bytes() const { return AsView().Bytes(); }
  uint32_t GetTag(int start = 0) const { return AsView().GetTag(start); }
  CQX_WideString DecodeUTF8() const;
};

extern template class SharedString<CQX_ByteString, char>;

template <>
struct std::hash<CQX_ByteString> {
  size_t operator()(const CQX_ByteString& text) const { return std::hash<std::string_view>()(text.AsView()); }
};
