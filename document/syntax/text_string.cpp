/*
 * Converts text strings between their stored bytes and wide text, and recodes strings for output.
 * Decoding goes by a leading mark first, then by a given char map, then by the name of the
 * encoding, and falls back to PDFDocEncoding. Encoding without a char map prefers PDFDocEncoding
 * and turns to marked UTF-16 when a character has no code there. One table serves both directions:
 * it is indexed by the byte to decode and searched to encode.
 */
#include "document/syntax/text_string.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>
#include <string_view>

#include "core/io/byte_order.h"
#include "core/text/char_map.h"

constexpr std::array<char16_t, 256> kPdfDocEncoding = [] {
  std::array<char16_t, 256> table{};
  // The table starts with each code standing for itself, and the codes that differ are then
  // replaced: 0x80 becomes the bullet, U+2022. 0xFFFF marks a code without a character.
  std::iota(table.begin(), table.end(), char16_t{0});
  std::ranges::copy(std::u16string_view(u"\u02D8\u02C7\u02C6\u02D9\u02DD\u02DB\u02DA\u02DC"), &table[0x18]);
  std::ranges::copy(std::u16string_view(u"\u2022\u2020\u2021\u2026\u2014\u2013\u0192\u2044"
                                        u"\u2039\u203A\u2212\u2030\u201E\u201C\u201D\u2018"
                                        u"\u2019\u201A\u2122\uFB01\uFB02\u0141\u0152\u0160"
                                        u"\u0178\u017D\u0131\u0142\u0153\u0161\u017E"),
                    &table[0x80]);
  table[0xA0] = u'\u20AC';
  table[0x7F] = table[0x9F] = table[0xAD] = 0xFFFF;
  return table;
}();

namespace {

constexpr CQX_ByteStringView kBigEndianMark = "\xFE\xFF";
constexpr CQX_ByteStringView kLittleEndianMark = "\xFF\xFE";
constexpr CQX_ByteStringView kUtf8Mark = "\xEF\xBB\xBF";
// Stands on both sides of a language tag.
constexpr QxWChar kEscape = 0x1B;

CQX_WideString FromUtf16(CQX_ByteStringView bytes, std::endian order) {
  CQX_WideString text;
  text.Reserve(bytes.GetLength() / 2);
  // A single byte left over at the end is ignored: 5 bytes give 2 units. Units are taken one by
  // one, so surrogate pairs are not joined here.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint8_t* unit = &bytes.Bytes()[i];
    text += static_cast<QxWChar>(order == std::endian::big ? LoadBigEndian<uint16_t>(unit)
                                                           : LoadLittleEndian<uint16_t>(unit));
  }
  return text;
}

CQX_WideString WithoutLanguageTags(const CQX_WideString& tagged) {
  CQX_WideString text;
  bool in_tag = false;
  for (const QxWChar unit : tagged) {
    if (unit == kEscape) {
      // Escape, "en", escape, "Hi" gives "Hi". A tag that is not closed swallows the rest of the
      // text.
      in_tag = !in_tag;
    } else if (!in_tag) {
      text += unit;
    }
  }
  return text;
}

void AppendBigEndian(CQX_ByteString& bytes, uint16_t unit) {
  bytes += static_cast<char>(unit >> 8);
  bytes += static_cast<char>(unit);
}

std::optional<CQX_ByteString> ToPdfDocEncoding(CQX_WideStringView text) {
  CQX_ByteString bytes;
  for (const QxWChar unit : text) {
    // One character without a code rejects the whole text. U+00A0 is such a character, since 0xA0
    // holds the euro sign.
    const auto found = std::ranges::find(kPdfDocEncoding, static_cast<char16_t>(unit));
    if (found == kPdfDocEncoding.end())
      return std::nullopt;
    bytes += static_cast<char>(found - kPdfDocEncoding.begin());
  }
  // Such a text would be read back in another encoding.
  if (bytes.StartsWith(kBigEndianMark) || bytes.StartsWith(kLittleEndianMark) || bytes.StartsWith(kUtf8Mark))
    return std::nullopt;
  return bytes;
}

}  // namespace

CQX_WideString PDF_DecodeText(CQX_ByteStringView bytes, const CQX_CharMap* char_map, CQX_ByteStringView encoding) {
  if (bytes.starts_with(kBigEndianMark) || bytes.starts_with(kLittleEndianMark)) {
    // Some writers put the little-endian mark before big-endian text.
    const bool big_endian = bytes.starts_with(kBigEndianMark) || bytes.GetAt(2) == 0;
    // In FF FE 00 41 the zero right after the mark gives the order away: a little-endian "A" would
    // be 41 00, so this is read as big-endian.
    return WithoutLanguageTags(FromUtf16(bytes.Mid(2), big_endian ? std::endian::big : std::endian::little));
  }
  if (bytes.starts_with(kUtf8Mark))
    return CQX_WideString::FromUTF8Text(bytes.Mid(kUtf8Mark.GetLength()));
  if (char_map)
    return char_map->BytesToWide(bytes);
  if (encoding == "utf-8")
    return CQX_WideString::FromUTF8Text(bytes);
  if (encoding == "utf-16")
    return FromUtf16(bytes, std::endian::big);
  CQX_WideString text;
  text.Reserve(bytes.GetLength());
  for (const uint8_t byte : bytes.Bytes())
    text += static_cast<QxWChar>(kPdfDocEncoding[byte]);
  return text;
}

CQX_ByteString PDF_EncodeText(CQX_WideStringView text, const CQX_CharMap* char_map) {
  if (char_map)
    return char_map->WideToBytes(text);
  if (const std::optional<CQX_ByteString> bytes = ToPdfDocEncoding(text))
    return *bytes;
  CQX_ByteString bytes = kBigEndianMark;
  for (const QxWChar unit : text)
    AppendBigEndian(bytes, unit);
  return bytes;
}

CQX_ByteString PDF_EncodeTextUtf8(CQX_ByteStringView text_string) {
  // The mark lets PDF_DecodeText recognise the result as UTF-8.
  return kUtf8Mark + PDF_DecodeText(text_string).EncodeUTF8();
}

const CQX_CharMap* PDF_GetCharsetCodePage(StringCharset charset) {
  switch (charset) {
    case StringCharset::Big5:
      return QxGetCharMapForCodePage(950);
    case StringCharset::Gbk:
      return QxGetCharMapForCodePage(936);
    case StringCharset::ShiftJis:
      return QxGetCharMapForCodePage(932);
    case StringCharset::Korean:
      return QxGetCharMapForCodePage(949);
    default:
      return nullptr;
  }
}

CQX_ByteString PDF_GetOutputBytes(const VUZE_String& string) {
  const CQX_ByteString& bytes = string.GetBytes();
  const StringCharset charset = string.GetCharset();
  if (string.HasUtf8Output())
    return PDF_EncodeTextUtf8(bytes);
  if (charset == StringCharset::Unchanged)
    return bytes;

  // A string that lacks the mark, or is nothing but the mark, is not taken as UTF-16. It passes
  // unchanged, except that UTF-16 output widens each byte: 0x41 becomes 00 41.
  if (bytes.size() <= kBigEndianMark.size() || !bytes.StartsWith(kBigEndianMark)) {
    if (charset != StringCharset::Utf16BE)
      return bytes;
    CQX_ByteString widened;
    for (const uint8_t byte : bytes.Bytes())
      AppendBigEndian(widened, byte);
    return widened;
  }
  // The mark is cut off here and is not put back, whichever charset is written.
  const CQX_ByteStringView units = bytes.AsView().Mid(kBigEndianMark.GetLength());
  if (charset == StringCharset::Utf16BE)
    return units;
  const CQX_WideString text = FromUtf16(units, std::endian::big);
  const CQX_CharMap* char_map = PDF_GetCharsetCodePage(charset);
  // A charset without a code page ends up as UTF-8.
  return char_map ? char_map->WideToBytes(text) : text.EncodeUTF8();
}
