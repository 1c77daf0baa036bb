#include "baselib/mail/mail_clients.h"

#include <windows.h>

#include <msi.h>

#include <algorithm>

#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr const wchar_t* kOutlookComponents[] = {
    L"{5812C571-53F0-4467-BEFA-0A4F47A9437C}", L"{E83B4360-C208-4325-9504-0D23003A74A5}",
    L"{1E77DE88-BCAB-4C37-B9E5-073AF52DFD7A}", L"{24AAE126-0911-478F-A019-07B875EB9996}",
    L"{BC174BAD-2F53-4855-A1D5-0D575C19B1EA}", L"{BC174BAD-2F53-4855-A1D5-1D575C19B1EA}",
};

std::wstring QualifiedComponentPath(const wchar_t* component_id, const wchar_t* qualifier) {
  DWORD length = 0;
  if (MsiProvideQualifiedComponentW(component_id, qualifier, INSTALLMODE_DEFAULT, nullptr, &length) != ERROR_SUCCESS)
    return {};
  std::wstring path(++length, L'\0');
  if (MsiProvideQualifiedComponentW(component_id, qualifier, INSTALLMODE_DEFAULT, path.data(), &length) !=
      ERROR_SUCCESS)
    return {};
  return path.c_str();
}

bool IsX64Machine() {
  SYSTEM_INFO system;
  GetNativeSystemInfo(&system);
  return system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

}  // namespace

std::wstring GetDefaultMailClient() {
  const std::wstring chosen = RegistryKey::Open(HKEY_CURRENT_USER, kMailClientsKey).ReadText(nullptr).value_or(L"");
  if (!chosen.empty() && std::ranges::count(GetInstalledMailClients(), chosen) != 0)
    return chosen;
  return RegistryKey::Open(HKEY_LOCAL_MACHINE, kMailClientsKey).ReadText(nullptr).value_or(chosen);
}

std::vector<std::wstring> GetInstalledMailClients() {
  const RegistryKey clients = RegistryKey::Open(HKEY_LOCAL_MACHINE, kMailClientsKey);
  std::vector<std::wstring> names = clients.SubKeyNames();
  std::erase_if(names, [&clients](const std::wstring& name) {
    const RegistryKey client = clients.OpenSubKey(name);
    const auto lacks = [&client](const wchar_t* value) { return client.ReadText(value).value_or(L"").empty(); };
    return lacks(L"DllPath") && lacks(L"DllPathEx") && lacks(L"MSIComponentID");
  });
  return names;
}

std::optional<OutlookComponent> FindOutlookComponentPath(const wchar_t* component_id) {
  for (const bool is_64_bit : {true, false}) {
    std::wstring path = QualifiedComponentPath(component_id, is_64_bit ? L"outlook.x64.exe" : L"outlook.exe");
    if (!path.empty())
      return OutlookComponent{std::move(path), is_64_bit};
  }
  return std::nullopt;
}

bool IsOutlookBitnessDifferent(const std::wstring& client) {
  static_assert(sizeof(void*) == 8, "A 32-bit build differs from the 64-bit Outlook instead.");
  if (client != kOutlookClient || !IsX64Machine())
    return false;
  for (const wchar_t* component_id : kOutlookComponents) {
    if (const std::optional<OutlookComponent> outlook = FindOutlookComponentPath(component_id))
      return !outlook->is_64_bit;
  }
  return true;
}

std::wstring GetOutlookVersion() {
  std::wstring last_found;
  for (const wchar_t* component_id : kOutlookComponents) {
    const std::optional<OutlookComponent> outlook = FindOutlookComponentPath(component_id);
    wchar_t version[MAX_PATH] = {};
    DWORD capacity = MAX_PATH;
    if (outlook && MsiGetFileVersionW(outlook->path.c_str(), version, &capacity, nullptr, nullptr) == ERROR_SUCCESS)
      last_found = version;
  }
  return last_found;
}

int GetOutlookMajorVersion() {
  constexpr size_t kMaxMajorDigits = 2;
  const std::wstring version = GetOutlookVersion();
  return version.find(L'.') <= kMaxMajorDigits ? ParseLeadingInt(version) : 0;
}
