#include "baselib/win/loaded_module.h"

namespace {

using UniqueDllDirectory = UniqueResource<DLL_DIRECTORY_COOKIE, RemoveDllDirectory>;

}  // namespace

LoadedModule LoadedModule::LoadBesideItsImports(const std::wstring& path, const std::wstring& more_folder) {
  // The folder joins the search of every thread's load that asks for such folders, but only for this moment. A folder
  // that cannot be added, such as a missing one, is left out.
  const UniqueDllDirectory added(more_folder.empty() ? nullptr : AddDllDirectory(more_folder.c_str()));
  return Load(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}
