/*
 * Converts between bytes and Base64 text, and checks the text's form before decoding it.
 */
#include "BaseLib/src/text/base64_text.h"

#include "core/text/base64.h"

namespace {

bool IsBase64(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The rest from the first character outside the alphabet must be pure padding: `QQ==` leaves
  // `==` and passes, `Q=Q=` leaves `=Q=` and fails.
  const std::string_view padding = text.substr(std::min(text.find_first_not_of(kAlphabet), text.size()));
  return text.size() % 4 == 0 && (padding.empty() || padding == "=" || padding == "==");
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  CQX_ByteString text;
  CQX_Base64Encoder().Encode(bytes, text);
  return std::string(text.AsView());
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (!IsBase64(text))
    return std::nullopt;
  CQX_ByteString bytes;
  CQX_Base64Decoder().Decode(CQX_ByteStringView(text), bytes);
  return std::string(bytes.AsView());
}
