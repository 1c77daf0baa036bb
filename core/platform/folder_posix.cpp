#include <dirent.h>
#include <sys/stat.h>

#include "core/platform/folder.h"
#include "core/platform/native_path.h"

namespace {

class PosixListing final : public CFindFileData {
 public:
  explicit PosixListing(const NativePath& path) : folder_(opendir(path.c_str()), closedir) {}

  bool IsOpen() const { return folder_ != nullptr; }

  bool Next(CQX_WideString& name, bool& is_folder) override {
    const dirent* entry = readdir(folder_.get());
    if (!entry)
      return false;
    name = CQX_WideString::FromUTF8Text(entry->d_name);
    struct stat status;
    is_folder = fstatat(dirfd(folder_.get()), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    return true;
  }

 private:
  std::unique_ptr<DIR, int (*)(DIR*)> folder_;
};

}  // namespace

FindFileHandle QxFindFileOpen(const QxWChar* folder) {
  auto listing = QxTryMakeUnique<PosixListing>(ToNativePath(folder));
  return listing && listing->IsOpen() ? std::move(listing) : nullptr;
}

QxWChar QxGetPathSeparator() {
  return '/';
}
