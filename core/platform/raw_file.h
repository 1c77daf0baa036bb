#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/memory/allocator.h"
#include "core/platform/native_path.h"

// How a file is opened. Others may read and write it meanwhile.
inline constexpr uint32_t kFileModeReadWrite = 0;  // Opened, or created when it is missing.
inline constexpr uint32_t kFileModeReadOnly = 1;   // It must exist. Wins over kFileModeTruncate.
inline constexpr uint32_t kFileModeTruncate = 2;   // Created or emptied, for reading and writing.
inline constexpr uint32_t kFileModeCreateNew = 4;  // Created for reading and writing; it must not exist yet.

// An unbuffered file of the system, for one thread at a time. Positions are -1 and counts 0 on failure. Byte paths are
// in the default code page on Windows and UTF-8 elsewhere.
class IQXCRT_FileAccess {
 public:
  virtual ~IQXCRT_FileAccess() = default;

  // False also when a file is already open.
  [[nodiscard]] bool Open(CQX_WideStringView path, uint32_t modes) { return OpenNative(ToNativePath(path), modes); }
  [[nodiscard]] bool Open(CQX_ByteStringView path, uint32_t modes) { return OpenNative(ToNativePath(path), modes); }
  // Opens a new, empty file beside the file that `target` names through any symbolic links, to take its place only
  // by Replace. Until then the system removes it when it is closed or the process ends: it has no name on Linux and
  // is marked for deletion on Windows. Where the system refuses that, it has a name of its own that Close removes.
  [[nodiscard]] bool OpenReplacement(CQX_WideStringView target) { return OpenReplacementNative(ToNativePath(target)); }
  // In one step puts the file that OpenReplacement opened in place of its target, keeping what the target was: its
  // mode, owner and group where permitted on POSIX; its access list, owner and group where permitted, attributes and
  // creation time on Windows, where a list that cannot be set fails the call unless the folder gave it. Closes the
  // file on success; on failure the target is as it was, and a file that has lost its mark for deletion is removed.
  // Windows refuses to replace a read-only file.
  [[nodiscard]] virtual bool Replace() = 0;
  virtual void Close() = 0;
  // Destroys the object; the allocator is the one that it was made with.
  virtual void Release(IQX_Allocator* allocator) = 0;

  virtual int64_t GetSize() const = 0;
  virtual int64_t GetPosition() const = 0;
  virtual int64_t SetPosition(int64_t position) = 0;
  // All four leave the position after the last byte moved.
  [[nodiscard]] virtual size_t Read(void* buffer, size_t size) = 0;
  [[nodiscard]] virtual size_t Write(const void* buffer, size_t size) = 0;
  [[nodiscard]] size_t ReadPos(void* buffer, size_t size, int64_t position) {
    return position < GetSize() && SetPosition(position) >= 0 ? Read(buffer, size) : 0;
  }
  [[nodiscard]] size_t WritePos(const void* buffer, size_t size, int64_t position) {
    return SetPosition(position) >= 0 ? Write(buffer, size) : 0;
  }
  [[nodiscard]] virtual bool Flush() = 0;
  [[nodiscard]] virtual bool Truncate(int64_t size) = 0;

 private:
  virtual bool OpenNative(const NativePath& path, uint32_t modes) = 0;
  virtual bool OpenReplacementNative(const NativePath& target) = 0;
};

struct RawFileReleaser {
  void operator()(IQXCRT_FileAccess* file) const { file->Release(allocator); }

  IQX_Allocator* allocator = nullptr;
};

using RawFilePtr = std::unique_ptr<IQXCRT_FileAccess, RawFileReleaser>;

// Not yet opened; null when memory is short.
[[nodiscard]] IQXCRT_FileAccess* QxCreateFileAccess(IQX_Allocator* allocator = nullptr);

bool QxRemoveFile(CQX_WideStringView path);
// Renames a file within its volume, in one step, replacing any file at `target`.
[[nodiscard]] bool QxRenameFile(CQX_WideStringView source, CQX_WideStringView target);
