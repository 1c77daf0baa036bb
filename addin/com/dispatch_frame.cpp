/*
 * Loads type libraries and interface descriptions from this module's own resources.
 */
#include "addin/com/dispatch_frame.h"

#include "addin/module/module.h"
#include "baselib/win/path.h"

ComPtr<ITypeLib> LoadModuleTypeLibrary(int resource_id) {
  // LoadTypeLibEx accepts a resource number after the file name, as in `module.dll\2`.
  // REGKIND_NONE keeps it from registering the library.
  const std::wstring name = ModuleFilePath(AddinModule()) + L"\\" + std::to_wstring(resource_id);
  ComPtr<ITypeLib> library;
  ThrowIfFailed(LoadTypeLibEx(name.c_str(), REGKIND_NONE, library.GetAddressOf()));
  return library;
}

ComPtr<ITypeInfo> LoadModuleTypeInfo(int resource_id, REFIID interface_id) {
  ComPtr<ITypeInfo> info;
  ThrowIfFailed(LoadModuleTypeLibrary(resource_id)->GetTypeInfoOfGuid(interface_id, info.GetAddressOf()));
  return info;
}
