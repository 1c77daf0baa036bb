#pragma once

#include <array>

#include "core/text/byte_string.h"
#include "core/text/wide_string.h"
#include "document/objects/primitives.h"

// Text strings (ISO 32000-2, 7.9.2.2).

// ISO 32000-1, D.2. Undefined codes below 0x18 stand for themselves, the others for U+FFFF.
extern const std::array<char16_t, 256> kPdfDocEncoding;

// A byte-order mark decides first, then the character map, then the encoding name ("utf-8" or "utf-16"); without any
// of them the bytes are PDFDocEncoding.
CQX_WideString PDF_DecodeText(CQX_ByteStringView bytes, const CQX_CharMap* char_map = nullptr,
                              CQX_ByteStringView encoding = {});
// Through the character map; without one PDFDocEncoding where that can hold the text, else UTF-16BE with its mark.
CQX_ByteString PDF_EncodeText(CQX_WideStringView text, const CQX_CharMap* char_map = nullptr);
// A text string in any form, as UTF-8 with its mark.
CQX_ByteString PDF_EncodeTextUtf8(CQX_ByteStringView text_string);

// Null for a character set that is no code page.
const CQX_CharMap* PDF_GetCharsetCodePage(StringCharset charset);
// The bytes to write for a string: its own, unless it asks for UTF-8 or another character set.
CQX_ByteString PDF_GetOutputBytes(const VUZE_String& string);
