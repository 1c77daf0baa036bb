#pragma once

#include <windows.h>

#include <string>

#include "baselib/win/unique_handle.h"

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
  // A DLL named by its full path, whose own imports are searched for beside it, in `more_folder` when one is given,
  // beside the host and in the system's folder, but never in the current folder or along PATH. A relative path does
  // not load.
  static LoadedModule LoadBesideItsImports(const std::wstring& path, const std::wstring& more_folder = {});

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
