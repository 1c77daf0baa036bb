#include <windows.h>

#include "core/platform/folder.h"
#include "core/platform/native_path.h"

namespace {

class CFindFileDataW final : public CFindFileData {
 public:
  explicit CFindFileDataW(const NativePath& pattern)
      : search_(FindFirstFileW(pattern.c_str(), &entry_)), at_end_(!IsOpen()) {}

  ~CFindFileDataW() override {
    if (IsOpen())
      FindClose(search_);
  }

  bool IsOpen() const { return search_ != INVALID_HANDLE_VALUE; }

  bool Next(CQX_WideString& name, bool& is_folder) override {
    if (at_end_)
      return false;
    name = entry_.cFileName;
    is_folder = entry_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    at_end_ = !FindNextFileW(search_, &entry_);
    return true;
  }

 private:
  WIN32_FIND_DATAW entry_{};
  HANDLE search_;
  bool at_end_;
};

}  // namespace

FindFileHandle QxFindFileOpen(const QxWChar* folder) {
  // An empty folder would make the pattern list the root of the current drive.
  if (QxWideStrLen(folder) == 0)
    return nullptr;
  auto listing = QxTryMakeUnique<CFindFileDataW>(ToNativePath(CQX_WideString(folder, L"\\*.*")));
  return listing && listing->IsOpen() ? std::move(listing) : nullptr;
}

QxWChar QxGetPathSeparator() {
  return '\\';
}
