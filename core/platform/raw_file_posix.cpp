#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "core/memory/object.h"
#include "core/platform/raw_file.h"
#include "core/platform/system.h"

namespace {

constexpr mode_t kNewFilePermissions = 0666;
// Until it takes a target's mode, no other user may open the file.
constexpr mode_t kPrivatePermissions = 0600;
constexpr mode_t kModeBits = 07777;
// As the kernel's limit on links in a path.
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 16;
constexpr const char kOwnDescriptors[] = "/proc/self/fd/";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a chain of symbolic links ends at, which need not exist; empty for a chain without end.
std::string FollowLinks(std::string path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::string content(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), content.data(), content.size());
    if (length < 0)
      return errno == EINVAL || errno == ENOENT ? path : std::string();
    content.resize(length);
    path = content.starts_with('/') ? content : FolderOf(path) + "/" + content;
  }
  return {};
}

// Not the target's name with a suffix, which could pass the limit on the length of a name.
std::string TemporaryName(const std::string& folder) {
  uint32_t random[2];
  if (!QxSystemRandom(random, std::size(random)))
    return {};
  char name[32];
  std::snprintf(name, sizeof name, "/~%08x%08x.tmp", random[0], random[1]);
  return folder + name;
}

void SyncFolder(const std::string& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0)
    return;
  fsync(descriptor);
  close(descriptor);
}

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
    if (!named_.empty())
      unlink(named_.c_str());
    named_.clear();
    target_.clear();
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

  bool OpenReplacementNative(const NativePath& target) override try {
    if (IsOpen() || target.IsEmpty())
      return false;
    target_ = FollowLinks(std::string(target.AsView()));
    struct stat status;
    const mode_t mode = stat(target_.c_str(), &status) == 0 ? kPrivatePermissions : kNewFilePermissions;
    const std::string folder = FolderOf(target_);
    position_ = 0;
    // Linked in by its descriptor's name, which needs /proc.
    if (!target_.empty() && access(kOwnDescriptors, X_OK) == 0)
      descriptor_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    for (int attempt = 0; !target_.empty() && !IsOpen() && attempt < kNameAttempts; ++attempt) {
      named_ = TemporaryName(folder);
      descriptor_ = named_.empty() ? -1 : open(named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (!IsOpen() && errno != EEXIST)
        break;
    }
    if (!IsOpen())
      Close();
    return IsOpen();
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }

  // The data reach the disk before the name does, and the name before the call answers, so that a crash leaves the
  // old file or the new one.
  bool Replace() override try {
    if (!IsOpen() || target_.empty() || !KeepTargetStatus() || fsync(descriptor_) != 0)
      return false;
    const std::string descriptor_name = kOwnDescriptors + std::to_string(descriptor_);
    for (int attempt = 0; named_.empty() && attempt < kNameAttempts; ++attempt) {
      const std::string name = TemporaryName(FolderOf(target_));
      if (!name.empty() && linkat(AT_FDCWD, descriptor_name.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        named_ = name;
      else if (errno != EEXIST)
        return false;
    }
    if (named_.empty() || std::rename(named_.c_str(), target_.c_str()) != 0)
      return false;
    named_.clear();
    // A folder that cannot be flushed does not undo the rename.
    SyncFolder(FolderOf(target_));
    Close();
    return true;
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }

  // Owner and group first, since a change of owner clears the set-user-ID bit. Where the owner may not be kept, the
  // group alone may be; only the mode must come across.
  bool KeepTargetStatus() {
    struct stat status;
    if (stat(target_.c_str(), &status) != 0)
      return errno == ENOENT;
    [[maybe_unused]] const bool kept = fchown(descriptor_, status.st_uid, status.st_gid) == 0 ||
                                       fchown(descriptor_, static_cast<uid_t>(-1), status.st_gid) == 0;
    return fchmod(descriptor_, status.st_mode & kModeBits) == 0;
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
  // Of a replacement: the file to replace, and the name of ours while it has one.
  std::string target_;
  std::string named_;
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
