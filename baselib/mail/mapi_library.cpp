#include "baselib/mail/mapi_library.h"

#include <atomic>

#include "baselib/mail/mail_clients.h"
#include "baselib/win/path.h"
#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace {

using GetComponentPath = BOOL WINAPI(const char* component, char* qualifier, char* path, DWORD capacity, BOOL install);

std::atomic<MapiLibrary>& InstalledLibrary() {
  static auto& installed = *new std::atomic<MapiLibrary>();
  return installed;
}

MapiLibrary Share(LoadedModule library) {
  return library ? std::make_shared<const LoadedModule>(std::move(library)) : nullptr;
}

// A client's library expects the standard search order for its own imports. The host's order is put back afterwards.
LoadedModule LoadWithStandardSearchOrder(const std::wstring& path) {
  // An empty directory is not the same as none: it keeps the current folder out of the search. Windows does not tell
  // the two apart, so without a directory the order is left alone.
  const std::wstring host_directory = DllDirectory();
  if (host_directory.empty())
    return LoadedModule::Load(path);
  SetDllDirectoryW(nullptr);
  LoadedModule library = LoadedModule::Load(path);
  SetDllDirectoryW(host_directory.c_str());
  return library;
}

LoadedModule LoadInstallerComponent(const RegistryKey& client) {
  const std::optional<std::wstring> component = client.ReadText(L"MSIComponentID");
  const std::optional<RegistryValue> locales = client.Read(L"MSIApplicationLCID");
  if (!component || !locales)
    return {};
  LoadedModule stub = LoadSystemMapiLibrary();
  if (!stub)
    stub = LoadWithStandardSearchOrder(JoinPath(SystemFolder(), L"mapistub.dll"));
  // Outlook registers a list of texts here, which the stub reads up to an empty one.
  std::string qualifier = WideToAnsi(locales->Units()) + '\0';
  char path[MAX_PATH + 1] = {};
  const auto get_path = stub.Find<GetComponentPath>("FGetComponentPath");
  if (!get_path || !get_path(WideToAnsi(*component).c_str(), qualifier.data(), path, MAX_PATH, FALSE))
    return {};
  return LoadWithStandardSearchOrder(AnsiToWide(path));
}

LoadedModule LoadRegisteredPath(const RegistryKey& client, const wchar_t* value_name) {
  const std::optional<RegistryValue> value = client.Read(value_name);
  if (!value || !value->IsText())
    return {};
  const std::wstring path = *value->AsText();
  return LoadWithStandardSearchOrder(value->type == REG_EXPAND_SZ ? ExpandEnvironmentVariables(path) : path);
}

LoadedModule FindAnyLibrary(const std::wstring& system_library) {
  for (const wchar_t* name : {L"olmapi32.dll", L"msmapi32.dll"}) {
    if (HMODULE present = nullptr; GetModuleHandleExW(0, name, &present))
      return LoadedModule(present);
  }
  LoadedModule library = LoadMapiLibrary({});
  return library ? std::move(library) : LoadSystemMapiLibrary(system_library);
}

}  // namespace

std::wstring SystemMapiLibraryPath() {
  return JoinPath(SystemFolder(), L"mapi32.dll");
}

LoadedModule LoadSystemMapiLibrary(const std::wstring& path) {
  return LoadWithStandardSearchOrder(path);
}

LoadedModule LoadMapiLibrary(const std::wstring& client) {
  const RegistryKey clients = RegistryKey::Open(HKEY_LOCAL_MACHINE, kMailClientsKey);
  const std::wstring name = client.empty() ? clients.ReadText(nullptr).value_or(L"") : client;
  if (name.empty())
    return {};
  const RegistryKey key = clients.OpenSubKey(name);
  LoadedModule library = LoadInstallerComponent(key);
  for (const wchar_t* value_name : {L"DllPathEx", L"DllPath"}) {
    if (!library)
      library = LoadRegisteredPath(key, value_name);
  }
  return library;
}

void SetMapiModule(LoadedModule library) {
  if (MapiLibrary none; library)
    InstalledLibrary().compare_exchange_strong(none, Share(std::move(library)));
  else
    InstalledLibrary().store(none);
}

MapiLibrary GetMapiModule(const std::wstring& system_library) {
  if (MapiLibrary installed = InstalledLibrary().load())
    return installed;
  if (LoadedModule found = FindAnyLibrary(system_library))
    SetMapiModule(std::move(found));
  return InstalledLibrary().load();
}

MapiLibrary LoadMapiLibraryForClient(const std::wstring& client) {
  if (client.empty())
    return Share(LoadSystemMapiLibrary());
  const MapiLibrary library = Share(LoadMapiLibrary(client));
  if (library)
    InstalledLibrary().store(library);
  return library;
}
