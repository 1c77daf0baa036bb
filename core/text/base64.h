#pragma once

#include <cstdint>

#include "core/text/wide_string.h"

// Base64 of RFC 4648 without line breaks. Every form answers the length of its result. With a null `out` it only
// measures; no terminator is written; an empty result leaves an output string as it was. The chosen padding unit
// applies to UTF-16 text and to the string forms, while plain 8-bit text always has "=".
class CQX_Base64Encoder {
 public:
  explicit CQX_Base64Encoder(QxWChar padding = '=') : padding_(padding) {}

  int Encode(const uint8_t* data, int size, char* out) const;
  int Encode(const uint8_t* data, int size, QxWChar* out) const;
  int Encode(CQX_ByteStringView data, CQX_WideString& out) const;
  int Encode(CQX_ByteStringView data, CQX_ByteString& out) const;

 private:
  QxWChar padding_;
};

// Does not validate, because stored values rely on that: a character outside the alphabet merges in as all ones.
class CQX_Base64Decoder {
 public:
  explicit CQX_Base64Decoder(QxWChar padding = '=') : padding_(padding) {}

  // Whether the text is whole groups of the alphabet, the last of which may end in one or two "=".
  static bool IsStrict(CQX_ByteStringView text);

  int Decode(const char* text, int length, uint8_t* out) const;
  int Decode(const QxWChar* text, int length, uint8_t* out) const;
  int Decode(CQX_WideStringView text, CQX_ByteString& out) const;
  int Decode(CQX_ByteStringView text, CQX_ByteString& out) const;

 private:
  QxWChar padding_;
};
