#include "baselib/product/plugins.h"

#include "baselib/product/installation.h"
#include "baselib/win/path.h"

namespace {

constexpr wchar_t kRmsBridge[] = L"RmsBridge.dll";
constexpr wchar_t kRmsLibrary[] = L"YPDFRMS.dll";

using CheckRmsIsAvailable = int(const wchar_t* library_path, uint32_t product, HWND owner, int reserved);

}  // namespace

std::wstring GetPluginPath(const std::wstring& name, PluginLocation location, ProductCode product) {
  switch (location) {
    case PluginLocation::System:
      return JoinPath(SystemFolder(), name);
    case PluginLocation::Plugins:
      return JoinPath(GetProductInstallPath(product), L"Plugins\\" + name);
    case PluginLocation::HalvanePlugins:
      return JoinPath(GetProductInstallPath(product), L"Plugins\\Halvane\\x64\\" + name);
    case PluginLocation::FullPath:
      return GetFileNameWithExtension(name) == name ? L"" : name;
  }
  return {};
}

LoadedModule LoadPluginLibrary(const std::wstring& name, PluginLocation location, ProductCode product,
                               const std::wstring& more_folder) {
  return LoadedModule::LoadBesideItsImports(GetPluginPath(name, location, product), more_folder);
}

bool IsRMSPluginPresent(ProductCode product) {
  return FileExists(GetPluginPath(kRmsBridge, PluginLocation::HalvanePlugins, product)) &&
         FileExists(GetPluginPath(kRmsLibrary, PluginLocation::HalvanePlugins, product));
}

bool IsRMSLibraryAvailable(ProductCode product, HMODULE library) {
  const auto check = FindModuleEntry<CheckRmsIsAvailable>(library, "CheckRMSIsAvailable");
  const std::wstring path = JoinPath(GetProductInstallPath(product), L"plugins\\Halvane\\x64\\YPDFRMS.dll");
  return check && !path.empty() && check(path.c_str(), static_cast<uint32_t>(product), GetActiveWindow(), 0) != 0;
}

std::wstring GetPrinterPluginName() {
  return L"TolvaPrinterPlugin_x64.dll";
}
