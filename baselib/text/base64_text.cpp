#include "baselib/text/base64_text.h"

#include "core/text/base64.h"

// Both convert straight into the result: the core's string forms answer a lack of memory with an empty text, which
// would pass for an empty password.
std::string EncodeBase64(std::string_view bytes) {
  const CQX_ByteStringView data(bytes);
  const auto encode = [data](char* out) {
    return CQX_Base64Encoder().Encode(data.Bytes().data(), data.GetLength(), out);
  };
  std::string text(static_cast<size_t>(encode(nullptr)), '\0');
  encode(text.data());
  return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (!CQX_Base64Decoder::IsStrict(text))
    return std::nullopt;
  const auto decode = [text](char* out) {
    return CQX_Base64Decoder().Decode(text.data(), static_cast<int>(text.size()), reinterpret_cast<uint8_t*>(out));
  };
  std::string bytes(static_cast<size_t>(decode(nullptr)), '\0');
  decode(bytes.data());
  return bytes;
}
