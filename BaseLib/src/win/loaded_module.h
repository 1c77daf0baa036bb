#pragma once

#include <windows.h>

#include <string>

#include "BaseLib/src/win/unique_handle.h"

// The export `name` of a module as the function type `Function`; null without the module or the export.
template <class Function>
Function* FindModuleEntry(HMODULE module, const char* name) {
  if (!module)
    return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// One load reference of a DLL. Entries found in it are valid only while it lives.
class LoadedModule {
 public:
  LoadedModule() = default;
  explicit LoadedModule(HMODULE adopted) : module_(adopted) {}

  // Empty when the path is empty or the DLL cannot be loaded.
  static LoadedModule Load(const std::wstring& path, DWORD flags = 0) {
    return LoadedModule(path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, flags));
  }

  explicit operator bool() const { return module_ != nullptr; }
  HMODULE get() const { return module_.get(); }
  HMODULE release() { return module_.release(); }

  template <class Function>
  Function* Find(const char* name) const {
    return FindModuleEntry<Function>(get(), name);
  }

 private:
  UniqueResource<HMODULE, FreeLibrary> module_;
};
