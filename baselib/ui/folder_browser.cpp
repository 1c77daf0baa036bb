#include "baselib/ui/folder_browser.h"

#include <shlobj.h>

#include <memory>
#include <type_traits>

namespace {

// Joins the thread's single-threaded apartment for a scope, if the thread may have one.
class ComScope {
 public:
  ComScope() : joined_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (joined_)
      CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool joined_;
};

}  // namespace

std::optional<std::wstring> PickFolder(HWND owner, const wchar_t* title, UINT flags) {
  const ComScope com;
  BROWSEINFOW request{};
  request.hwndOwner = owner;
  request.lpszTitle = title;
  request.ulFlags = flags;
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> item(SHBrowseForFolderW(&request), CoTaskMemFree);
  wchar_t path[MAX_PATH];
  if (!item || !SHGetPathFromIDListW(item.get(), path))
    return std::nullopt;
  return path;
}
