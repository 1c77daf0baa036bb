/*
 * Creates a uniquely named file in the temporary folder and wraps its handle in a file access
 * object. QxOpenTemporaryFile draws random names until CREATE_NEW accepts one, then moves the
 * handle into a WindowsTemporaryFile. From there on, reads, writes and seeks share the one file
 * position of that handle, and closing it ends the file.
 */
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <utility>

#include "core/memory/object.h"
#include "core/platform/file_handle.h"
#include "core/platform/system.h"
#include "core/platform/temporary_file.h"

namespace {

constexpr int kNameAttempts = 16;
// Larger requests can fail for lack of system resources.
constexpr size_t kMaxPieceSize = 0x2000000;

// Gives an empty string when the folder or the random words cannot be had. The folder from
// GetTempPathW already ends in a backslash, so the name follows directly: the words 0x1a and 0xff
// give "~0000001a000000ff.tmp".
std::wstring TemporaryName() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(std::size(folder), folder);
  uint32_t random[2];
  // When the buffer is too small, GetTempPathW returns the size it needs, which is then above
  // MAX_PATH.
  if (length == 0 || length > MAX_PATH || !QxSystemRandom(random, std::size(random)))
    return {};
  wchar_t name[32];
  std::swprintf(name, std::size(name), L"~%08x%08x.tmp", random[0], random[1]);
  return std::wstring(folder, length) + name;
}

// Holds the only handle of its file, which the system deletes when it is closed.
class WindowsTemporaryFile final : public IQXCRT_FileAccess, public CQX_Object {
 public:
  explicit WindowsTemporaryFile(win32::Handle file) : file_(std::move(file)) {}

  // Replacing and reopening are refused, as the object is bound for life to the handle it was
  // built with.
  bool Replace() override { return false; }
  void Close() override { file_.reset(); }
  void Release(IQX_Allocator* allocator) override { QxDeleteWithAllocator(this, allocator); }

  int64_t GetSize() const override { return win32::FileSize(file_.get()); }
  int64_t GetPosition() const override {
    LARGE_INTEGER position;
    // A move by zero from the current place changes nothing and reports the position.
    return SetFilePointerEx(file_.get(), {}, &position, FILE_CURRENT) ? position.QuadPart : -1;
  }
  int64_t SetPosition(int64_t position) override { return win32::Seek(file_.get(), position); }

  size_t Read(void* buffer, size_t size) override {
    size_t done = 0;
    // A request of 0x5000000 bytes is read as 0x2000000, 0x2000000 and 0x1000000. Success with
    // nothing moved means the end of the file, so the caller sees a short count there, as it does
    // after an error.
    while (done < size) {
      DWORD moved = 0;
      const auto piece = static_cast<DWORD>(std::min(size - done, kMaxPieceSize));
      if (!ReadFile(file_.get(), static_cast<uint8_t*>(buffer) + done, piece, &moved, nullptr) || moved == 0)
        break;
      done += moved;
    }
    return done;
  }

  size_t Write(const void* buffer, size_t size) override { return win32::Write(file_.get(), buffer, size); }
  // Pushes nothing to the disk and only tells whether the file is still open.
  bool Flush() override { return file_ != nullptr; }
  bool Truncate(int64_t size) override { return win32::QxTruncateFileHandle(file_.get(), size); }

 private:
  bool OpenNative(const NativePath&, uint32_t) override { return false; }
  bool OpenReplacementNative(const NativePath&) override { return false; }

  win32::Handle file_;
};

}  // namespace

RawFilePtr QxOpenTemporaryFile(IQX_Allocator* allocator) try {
  win32::Handle file;
  for (int attempt = 0; !file && attempt < kNameAttempts; ++attempt) {
    const std::wstring name = TemporaryName();
    if (name.empty())
      return nullptr;
    file = win32::OwnFileHandle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    // Only a name already taken is worth another draw; any other error, such as a missing folder,
    // would come back with every name.
    if (!file && GetLastError() != ERROR_FILE_EXISTS)
      return nullptr;
  }
  if (!file)
    return nullptr;
  return RawFilePtr(QxNewWithAllocator<WindowsTemporaryFile>(allocator, std::move(file)), {allocator});
} catch (const std::bad_alloc&) {
  return nullptr;
}
