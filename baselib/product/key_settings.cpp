#include "baselib/product/key_settings.h"

#include "baselib/product/installation.h"
#include "baselib/product/key_defaults.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/wide_text.h"

namespace {

std::string ReadKeySetting(const wchar_t* name, const char* build_default) {
  const std::wstring text = ReadMachineText(GetProductMachineKey(ProductCode::Editor), name).value_or(L"");
  return text.empty() ? build_default : WideToUtf8(text);
}

}  // namespace

std::string ProfileStoreKey() {
  return ReadKeySetting(L"ProfileStoreKey", key_defaults::kProfileStoreKey);
}

std::string SettingSigningKey() {
  return ReadKeySetting(L"SettingSigningKey", key_defaults::kSettingSigningKey);
}

std::string SettingVerifyKey() {
  return ReadKeySetting(L"SettingVerifyKey", key_defaults::kSettingVerifyKey);
}

std::string SettingPasswordKey() {
  return ReadKeySetting(L"SettingPasswordKey", key_defaults::kSettingPasswordKey);
}

std::string SettingPasswordIV() {
  return ReadKeySetting(L"SettingPasswordIV", key_defaults::kSettingPasswordIV);
}
