#include "baselib/ui/internet_explorer.h"

#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

int GetInternetExplorerVersion() {
  // From version 9 on, "Version" stays at 9 and "svcVersion" tells the truth.
  constexpr int kFirstWithServiceVersion = 9;
  const RegistryKey key = RegistryKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Internet Explorer");
  const auto major = [&key](const wchar_t* name) { return ParseLeadingInt(key.ReadText(name).value_or(L"")); };
  const int service_version = major(L"svcVersion");
  return service_version >= kFirstWithServiceVersion ? service_version : major(L"Version");
}
