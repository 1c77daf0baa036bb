#include "baselib/ui/office_identities.h"

#include <shlobj.h>

#include <algorithm>

#include "baselib/win/path.h"
#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr int kOffice2013 = 15;
constexpr int kOffice2016 = 16;

bool Matches(std::wstring_view identity, std::wstring_view filter) {
  if (filter.empty())
    return true;
  for (size_t at = 0; at < identity.size(); ++at) {
    if (StartsWithIgnoreCase(identity.substr(at), filter))
      return at > 0;
  }
  return false;
}

std::wstring ReadIdentity(const RegistryKey& key, const wchar_t* name, std::wstring_view filter) {
  const auto value = key.Read(name);
  const std::wstring identity = value && value->IsText() ? *value->AsText() : L"";
  return identity.size() < MAX_PATH && Matches(identity, filter) ? identity : L"";
}

std::wstring SignInNames(int version, std::wstring_view filter) {
  const RegistryKey root = RegistryKey::Open(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\" + std::to_wstring(version) + L".0\\Common\\Identity");
  const std::vector<std::wstring> profiles = root.OpenSubKey(L"Profiles").SubKeyNames();
  const RegistryKey identities = root.OpenSubKey(L"Identities");
  std::wstring names;
  for (const std::wstring& id : identities.SubKeyNames()) {
    if (std::ranges::find(profiles, id) == profiles.end())
      continue;
    const std::wstring name = ReadIdentity(identities.OpenSubKey(id), L"SigninName", filter);
    if (!name.empty())
      names += (names.empty() ? L"" : L"|") + name;
  }
  return names;
}

std::wstring CachedAddress(std::wstring_view filter) {
  const RegistryKey cache =
      RegistryKey::Open(HKEY_CURRENT_USER, L"Software\\Classes\\Local Settings\\Software\\Microsoft\\MSIPC");
  for (const std::wstring& server : cache.SubKeyNames()) {
    std::wstring address = ReadIdentity(cache.OpenSubKey(server + L"\\Identities"), L"Email", filter);
    if (!address.empty())
      return address;
  }
  return {};
}

// A licence is named GIC-address-{id}.drm, and both the address and the id may hold hyphens.
std::wstring LicensedAddress(std::wstring_view filter) {
  constexpr std::wstring_view kPrefix = L"GIC-";
  const auto entries = ListFolder(JoinPath(SpecialFolder(CSIDL_LOCAL_APPDATA), L"Microsoft\\DRM"));
  for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>())) {
    if (entry.IsFolder() || !StartsWithIgnoreCase(entry.name, kPrefix) || !EndsWithIgnoreCase(entry.name, L"}.drm") ||
        !Matches(entry.name, filter.empty() ? L"@" : filter))
      continue;
    const std::wstring rest = entry.name.substr(kPrefix.size());
    return rest.substr(0, rest.rfind(L"-{"));
  }
  return {};
}

}  // namespace

std::wstring GetOfficeRMSUserEmails(int office_version, std::wstring_view filter) {
  if (office_version < kOffice2013)
    return LicensedAddress(filter);
  const std::wstring names = office_version <= kOffice2016 ? SignInNames(office_version, filter) : L"";
  return names.empty() ? CachedAddress(filter) : names;
}
