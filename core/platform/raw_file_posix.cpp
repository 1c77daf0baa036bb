#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/memory/object.h"
#include "core/platform/raw_file.h"

namespace {

constexpr mode_t kNewFilePermissions = 0666;

int QxGetFileOpenFlags(uint32_t modes) {
  if (modes & kFileModeReadOnly)
    return O_RDONLY;
  if (modes & kFileModeCreateNew)
    return O_RDWR | O_CREAT | O_EXCL;
  return O_RDWR | O_CREAT | (modes & kFileModeTruncate ? O_TRUNC : 0);
}

class PosixFileAccess final : public IQXCRT_FileAccess, public CQX_Object {
 public:
  ~PosixFileAccess() override { Close(); }

  void Close() override {
    if (IsOpen())
      close(std::exchange(descriptor_, -1));
  }

  void Release(IQX_Allocator* allocator) override { QxDeleteWithAllocator(this, allocator); }

  int64_t GetSize() const override {
    struct stat status;
    return fstat(descriptor_, &status) == 0 ? status.st_size : 0;
  }

  int64_t GetPosition() const override { return IsOpen() ? position_ : -1; }
  int64_t SetPosition(int64_t position) override { return IsOpen() && position >= 0 ? position_ = position : -1; }
  size_t Read(void* buffer, size_t size) override { return Transfer(pread, static_cast<uint8_t*>(buffer), size); }

  size_t Write(const void* buffer, size_t size) override {
    return Transfer(pwrite, static_cast<const uint8_t*>(buffer), size);
  }

  // Nothing is buffered here, and the tools of this platform need not wait for the disk.
  bool Flush() override { return IsOpen(); }
  bool Truncate(int64_t size) override { return SetPosition(size) >= 0 && ftruncate(descriptor_, size) == 0; }

 private:
  bool IsOpen() const { return descriptor_ >= 0; }

  bool OpenNative(const NativePath& path, uint32_t modes) override {
    if (IsOpen())
      return false;
    descriptor_ = open(path.c_str(), QxGetFileOpenFlags(modes) | O_CLOEXEC, kNewFilePermissions);
    position_ = 0;
    struct stat status;
    if (fstat(descriptor_, &status) != 0 || S_ISDIR(status.st_mode))
      Close();
    return IsOpen();
  }

  size_t Transfer(auto move, auto* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t moved = move(descriptor_, bytes + done, size - done, position_);
      if (moved < 0 && errno == EINTR)
        continue;
      if (moved <= 0)
        break;
      done += moved;
      position_ += moved;
    }
    return done;
  }

  int descriptor_ = -1;
  int64_t position_ = 0;
};

}  // namespace

IQXCRT_FileAccess* QxCreateFileAccess(IQX_Allocator* allocator) {
  return QxNewWithAllocator<PosixFileAccess>(allocator);
}

bool QxRemoveFile(CQX_WideStringView path) {
  return unlink(ToNativePath(path).c_str()) == 0;
}

bool QxRenameFile(CQX_WideStringView source, CQX_WideStringView target) {
  return std::rename(ToNativePath(source).c_str(), ToNativePath(target).c_str()) == 0;
}
