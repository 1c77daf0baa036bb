#include "baselib/product/switches.h"

#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"

namespace {

constexpr wchar_t kHalvaneKey[] = L"SOFTWARE\\Tolva Software\\Halvane";
constexpr wchar_t kRmsPolicyKey[] = L"SOFTWARE\\Policies\\Tolva\\QuorvelDesk\\RMS\\Preferences";
constexpr wchar_t kBrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr uint32_t kBrowserVersion10 = 10000;

}  // namespace

bool IsLogEnabled() {
  const std::optional<RegistryValue> value = ReadRegistryValue(HKEY_CURRENT_USER, kHalvaneKey, L"EnableLog");
  if (!value)
    WriteRegistryValue(HKEY_CURRENT_USER, kHalvaneKey, L"EnableLog", 0);
  return value && value->AsNumber().value_or(0) != 0;
}

bool IsOpenAppendLogAllowed() {
  return ReadRegistryValueNumber(HKEY_CURRENT_USER, kHalvaneKey, L"DisableOpenAppendLog").value_or(0) == 0;
}

bool IsFIPSModeEnabled(bool reader) {
  return ReadRegistryValueNumber(HKEY_CURRENT_USER, GetProductRegistryKey(!reader), L"bFIPSMode") == 1u;
}

bool IsMicrosoftIRMV1Disabled() {
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    if (const auto value =
            ReadRegistryValueEither(root, Wow64KeyOf(kRmsPolicyKey), kRmsPolicyKey, L"UseMicrosoftIRMV1"))
      return value->AsNumber().value_or(0) == 0;
  }
  return true;
}

bool SkipBrowserFeatureSetup(ProductCode) {
  return true;
}

void SetBrowserFeatureControl() {
  const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, kBrowserEmulationKey);
  const std::wstring executable = GetFileNameWithExtension(HostExecutablePath());
  if (!executable.empty() && key.ReadNumber(executable.c_str()) != kBrowserVersion10)
    key.WriteNumber(executable.c_str(), kBrowserVersion10);
}
