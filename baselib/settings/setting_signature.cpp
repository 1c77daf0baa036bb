#include "baselib/settings/setting_signature.h"

#include "baselib/product/key_settings.h"
#include "baselib/text/base64_text.h"
#include "baselib/win/whole_file.h"
#include "core/crypto/rsa.h"

namespace {

constexpr std::string_view kBlockStart = "<Sign>";
constexpr std::string_view kBlockEnd = "</Sign>";

}  // namespace

std::optional<std::string_view> VerifiedSettingText(std::string_view file) {
  const size_t start = file.find(kBlockStart);
  const size_t end = file.find(kBlockEnd);
  if (start == 0 || end == std::string_view::npos || start >= end)
    return std::nullopt;
  const std::string_view text = file.substr(0, start);
  const std::optional<std::string> signature = DecodeBase64(file.substr(0, end).substr(start + kBlockStart.size()));
  const std::optional<std::string> key = DecodeBase64(SettingVerifyKey());
  if (!signature || !key || !QxRsaVerify(text, *signature, *key))
    return std::nullopt;
  return text;
}

bool WriteSignedSettingFile(const std::wstring& path, std::string_view xml) {
  const std::optional<std::string> key = DecodeBase64(SettingSigningKey());
  CQX_ByteString signature;
  if (!key || !QxRsaSign(xml, *key, &signature))
    return false;
  const std::string file =
      std::string(xml).append(kBlockStart).append(EncodeBase64(signature.AsView())).append(kBlockEnd);
  // Keys that are no pair, or a zero byte in the text, would replace a good file by one that never loads.
  return VerifiedSettingText(file.c_str()) == xml && ReplaceFileBytes(path, file);
}

bool SignSettingFile(const std::wstring& path) {
  const std::optional<std::string> text = ReadTextFile(path);
  return text && WriteSignedSettingFile(path, *text);
}

bool VerifySettingFile(const std::wstring& path) {
  return VerifiedSettingText(ReadTextFile(path).value_or("")).has_value();
}

std::optional<std::string> ReadTextFile(const std::wstring& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? std::optional<std::string>(bytes->c_str()) : std::nullopt;
}
