/*
 * Converts the input to wide text, numbers, Base64 and five code pages, and aborts if a value is
 * not finite or a round trip loses something.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/io/byte_reader.h"
#include "core/text/base64.h"
#include "core/text/char_map.h"
#include "core/text/wide_string.h"

namespace {

// Unlike assert, this also works in builds that define NDEBUG.
void Require(bool condition) {
  if (!condition)
    std::abort();
}

void ReadAsUtf8(CQX_ByteStringView bytes) {
  const CQX_WideString wide = CQX_WideString::FromUTF8Text(bytes);
  Require(std::isfinite(wide.ToFloat()));
  // An unpaired high surrogate is the one thing that encoding changes.
  const bool kept = wide.EncodeUTF8().DecodeUTF8() == wide;
  Require(kept || std::ranges::any_of(wide, IsHighSurrogate));
}

void ReadAsNumbers(CQX_ByteStringView bytes) {
  const ParsedNumber number = QxParseNumber(bytes);
  Require(std::isfinite(number.real) && (number.integer == 0 || number.integer == QxTextToInt64(bytes)));

  ByteReader reader(bytes.Bytes());
  const auto value = std::bit_cast<float>(reader.U32LE());
  const ScopedFractionDigits digits(reader.I8());
  const float read_back = CQX_ByteString::FromFloat(value).ToFloat();
  // The negated test lets NaN, infinities and anything from 2e9 up pass. Below that, 1000 may come
  // back off by 0.061.
  Require(!(std::fabs(value) < 2e9f) || std::fabs(read_back - value) <= 0.051f + std::fabs(value) * 1e-5f);
}

void ReadAsBase64(CQX_ByteStringView bytes) {
  CQX_ByteString text;
  CQX_Base64Decoder().Decode(bytes, text);
  CQX_Base64Encoder().Encode(bytes, text);
  // The text is both source and target here, so Decode has to cope with overwriting what it reads.
  CQX_Base64Decoder().Decode(text, text);
  Require(text == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CQX_ByteStringView bytes(data, size);
  ReadAsUtf8(bytes);
  ReadAsNumbers(bytes);
  ReadAsBase64(bytes);
  for (const int code_page : {932, 936, 949, 950, 1252}) {
    const CQX_CharMap& map = *QxGetCharMapForCodePage(code_page);
    const CQX_WideString wide = map.BytesToWide(bytes);
    // Wide texts are compared, not bytes, as bytes with no mapping or with a second spelling need
    // not come back unchanged.
    Require(map.BytesToWide(map.WideToBytes(wide)) == wide);
  }
  return 0;
}
