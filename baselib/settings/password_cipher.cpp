#include "baselib/settings/password_cipher.h"

#include "baselib/product/key_settings.h"
#include "baselib/text/base64_text.h"
#include "baselib/win/wide_text.h"
#include "core/crypto/aes.h"
#include "core/text/string_view.h"

namespace {

constexpr size_t kKeyBytes = 16;

// `blocks` is a whole number of them.
bool Crypt(decltype(QxAesEncrypt)* direction, std::string_view key_text, std::string& blocks) {
  std::string key(CQX_ByteStringView(key_text).UpToTerminator());
  key.resize(kKeyBytes);
  CQX_AesContext context;
  if (!QxAesSetKey(context, kAesBlockSize, CQX_ByteStringView(key).Bytes()))
    return false;
  QxAesSetIV(context, CQX_ByteStringView(SettingPasswordIV()).Bytes());
  const std::span bytes(reinterpret_cast<uint8_t*>(blocks.data()), blocks.size());
  direction(context, bytes, bytes);
  return true;
}

std::string Encipher(std::string_view key, std::string_view text) {
  std::string blocks(text);
  blocks.resize((text.size() / kAesBlockSize + 1) * kAesBlockSize);
  return Crypt(QxAesEncrypt, key, blocks) ? EncodeBase64(blocks) : "";
}

std::string Decipher(std::string_view key, std::string_view text) {
  std::string blocks = DecodeBase64(text).value_or("");
  return blocks.size() % kAesBlockSize == 0 && Crypt(QxAesDecrypt, key, blocks) ? blocks.c_str() : "";
}

}  // namespace

std::string CryptSettingText(CryptMode mode, std::string_view key, std::string_view text) {
  switch (mode) {
    case CryptMode::Encipher:
      return Encipher(key, text);
    case CryptMode::Decipher:
      return Decipher(key, text);
  }
  return {};
}

std::wstring EncryptSettingText(std::wstring_view plain, std::string_view key) {
  return plain.empty() ? L"" : Utf8ToWide(CryptSettingText(CryptMode::Encipher, key, WideToUtf8(plain)));
}

std::wstring DecryptSettingText(std::wstring_view cipher, std::string_view key) {
  return Utf8ToWide(CryptSettingText(CryptMode::Decipher, key, WideToUtf8(cipher)));
}
