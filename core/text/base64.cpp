/*
 * Converts between bytes and Base64 text for 8-bit and UTF-16 characters. EncodeText and
 * DecodeText do the work for both widths: they return the length of the result and write only when
 * given a buffer. The string overloads go through ConvertInto, which calls them once to measure
 * and once to write. The 8-bit string forms take a detour through UTF-16, so that a padding unit
 * outside ASCII is handled as one unit.
 */
#include "core/text/base64.h"

#include <algorithm>
#include <array>

#include "core/memory/checked_integer.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0xFF marks a character outside the alphabet.
constexpr auto kValues = [] {
  std::array<uint8_t, 128> values{};
  values.fill(0xFF);
  for (size_t i = 0; i < kAlphabet.size(); ++i)
    values[kAlphabet[i]] = static_cast<uint8_t>(i);
  return values;
}();

template <class Char>
int EncodeText(CQX_ByteStringView data, Char padding, Char* out) {
  // Each started group of three bytes takes four characters. A length that overflows becomes 0,
  // and then nothing is written.
  const int length = ((CQX_CheckedInt32(data.size()) + 2) / 3 * 4).ValueOr(0);
  for (; out && length && !data.empty(); data = data.Mid(3)) {
    const uint32_t bits = data.Left(3).GetTag();
    // The first byte sits in the top bits of the tag. For the single byte 0x4D, shifts by 26 and
    // 20 give 19 and 16, "T" and "Q"; indexes 2 and 3 exceed the one byte left and become padding:
    // "TQ==".
    for (int i = 0; i < 4; ++i)
      *out++ = i <= data.GetLength() ? static_cast<Char>(kAlphabet[bits >> (26 - 6 * i) & 63]) : padding;
  }
  return length;
}

template <class Char>
int DecodeText(BasicStringView<Char> text, Char padding, uint8_t* out) {
  // Indexed by the characters in a group: a lone character still yields one byte.
  static constexpr int kBytesOfGroup[] = {0, 1, 1, 2, 3};
  while (text.ends_with(padding))
    text.remove_suffix(1);
  const int size = text.GetLength() / 4 * 3 + kBytesOfGroup[text.GetLength() % 4];
  for (; out && !text.empty(); text = text.Mid(4)) {
    const int count = text.Left(4).GetLength();
    unsigned values[4] = {};
    // The mask keeps the index inside the 128 entries.
    for (int i = 0; i < count; ++i)
      values[i] = kValues[text[i] & 0x7F];
    // For "TQ" the values are 19 and 16, so the only byte is 19 << 2 | 16 >> 4 = 77, or 0x4D. The
    // cast drops the bits above eight.
    for (int i = 0; i < kBytesOfGroup[count]; ++i)
      *out++ = static_cast<uint8_t>(values[i] << (2 + 2 * i) | values[i + 1] >> (4 - 2 * i));
  }
  return size;
}

// `convert` measures when it is given null. The source may be the output string itself.
template <class String>
int ConvertInto(String& out, auto convert) {
  const int length = convert(nullptr);
  String result;
  auto* buffer = result.GetBuffer(length);
  if (!buffer)
    return 0;
  result.ReleaseBuffer(convert(buffer));
  // Replacing the output only now keeps a source that lies in it readable during both passes.
  out = std::move(result);
  return length;
}

}  // namespace

int CQX_Base64Encoder::Encode(const uint8_t* data, int size, char* out) const {
  return EncodeText({data, size}, '=', out);
}

int CQX_Base64Encoder::Encode(const uint8_t* data, int size, QxWChar* out) const {
  return EncodeText({data, size}, padding_, out);
}

int CQX_Base64Encoder::Encode(CQX_ByteStringView data, CQX_WideString& out) const {
  return ConvertInto(out, [&](QxWChar* buffer) { return EncodeText(data, padding_, buffer); });
}

int CQX_Base64Encoder::Encode(CQX_ByteStringView data, CQX_ByteString& out) const {
  CQX_WideString text;
  if (Encode(data, text) == 0)
    return 0;
  out = text.EncodeUTF8();
  // Counted in bytes after the conversion, because padding outside ASCII takes more than one byte
  // in UTF-8.
  return out.GetLength();
}

bool CQX_Base64Decoder::IsStrict(CQX_ByteStringView text) {
  // With no foreign character the search gives npos, which min turns into the size, so the rest is
  // empty. "TQ==" leaves "==" and passes; "TQ=A" leaves "=A" and fails; the empty text passes.
  const CQX_ByteStringView padding = text.substr(std::min(text.find_first_not_of(kAlphabet), text.size()));
  return text.size() % 4 == 0 && (padding.empty() || padding == "=" || padding == "==");
}

int CQX_Base64Decoder::Decode(const char* text, int length, uint8_t* out) const {
  return DecodeText<char>({text, std::max(length, 0)}, '=', out);
}

int CQX_Base64Decoder::Decode(const QxWChar* text, int length, uint8_t* out) const {
  return DecodeText<QxWChar>({text, std::max(length, 0)}, padding_, out);
}

int CQX_Base64Decoder::Decode(CQX_WideStringView text, CQX_ByteString& out) const {
  return ConvertInto(out, [&](char* buffer) { return DecodeText(text, padding_, reinterpret_cast<uint8_t*>(buffer)); });
}

int CQX_Base64Decoder::Decode(CQX_ByteStringView text, CQX_ByteString& out) const {
  return Decode(CQX_WideString::FromUTF8Text(text), out);
}
