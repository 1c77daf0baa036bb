#include <windows.h>

#include <algorithm>

#include "core/memory/object.h"
#include "core/platform/file_handle.h"
#include "core/platform/raw_file.h"

namespace {

// Larger requests can fail for lack of system resources, above all on network drives.
constexpr size_t kMaxPieceSize = 0x2000000;

size_t Transfer(auto move, HANDLE handle, auto* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    DWORD moved = 0;
    const auto piece = static_cast<DWORD>(std::min(size - done, kMaxPieceSize));
    if (!move(handle, bytes + done, piece, &moved, nullptr) || moved == 0)
      break;
    done += moved;
  }
  return done;
}

int64_t MoveFilePointer(HANDLE handle, int64_t distance, DWORD origin) {
  LARGE_INTEGER position;
  return SetFilePointerEx(handle, {.QuadPart = distance}, &position, origin) ? position.QuadPart : -1;
}

struct FileOpenFlags {
  DWORD access;
  DWORD creation;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
};

FileOpenFlags QxGetFileOpenFlags(uint32_t modes) {
  if (modes & kFileModeReadOnly)
    return {GENERIC_READ, OPEN_EXISTING};
  if (modes & kFileModeCreateNew)
    return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
  return {GENERIC_READ | GENERIC_WRITE, static_cast<DWORD>(modes & kFileModeTruncate ? CREATE_ALWAYS : OPEN_ALWAYS)};
}

// While it is closed, the system refuses the null handle in every call.
class CQXCRT_FileAccess_Win64 final : public IQXCRT_FileAccess, public CQX_Object {
 public:
  void Close() override { file_.reset(); }
  void Release(IQX_Allocator* allocator) override { QxDeleteWithAllocator(this, allocator); }
  int64_t GetSize() const override { return win32::FileSize(file_.get()); }
  int64_t GetPosition() const override { return MoveFilePointer(file_.get(), 0, FILE_CURRENT); }
  int64_t SetPosition(int64_t position) override { return win32::Seek(file_.get(), position); }

  size_t Read(void* buffer, size_t size) override {
    return Transfer(ReadFile, file_.get(), static_cast<uint8_t*>(buffer), size);
  }

  size_t Write(const void* buffer, size_t size) override { return win32::Write(file_.get(), buffer, size); }
  bool Flush() override { return FlushFileBuffers(file_.get()); }
  bool Truncate(int64_t size) override { return win32::QxTruncateFileHandle(file_.get(), size); }

 private:
  bool OpenNative(const NativePath& path, uint32_t modes) override {
    if (file_)
      return false;
    const FileOpenFlags flags = QxGetFileOpenFlags(modes);
    file_ = win32::OwnFileHandle(
        CreateFileW(path.c_str(), flags.access, flags.share, nullptr, flags.creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_ != nullptr;
  }

  win32::Handle file_;
};

}  // namespace

namespace win32 {

void HandleCloser::operator()(void* handle) const {
  CloseHandle(handle);
}

Handle OwnFileHandle(void* handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

int64_t FileSize(void* handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle, &size) ? size.QuadPart : 0;
}

int64_t Seek(void* handle, int64_t position) {
  return position < 0 ? -1 : MoveFilePointer(handle, position, FILE_BEGIN);
}

size_t Write(void* handle, const void* data, size_t size) {
  return Transfer(WriteFile, handle, static_cast<const uint8_t*>(data), size);
}

bool QxTruncateFileHandle(void* handle, int64_t size) {
  return Seek(handle, size) >= 0 && SetEndOfFile(handle);
}

}  // namespace win32

IQXCRT_FileAccess* QxCreateFileAccess(IQX_Allocator* allocator) {
  return QxNewWithAllocator<CQXCRT_FileAccess_Win64>(allocator);
}

bool QxRemoveFile(CQX_WideStringView path) {
  return DeleteFileW(ToNativePath(path).c_str());
}

bool QxRenameFile(CQX_WideStringView source, CQX_WideStringView target) {
  return MoveFileExW(ToNativePath(source).c_str(), ToNativePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
