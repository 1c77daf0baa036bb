/*
 * Keeps data in a disk file and shows a part of it in memory through one mapped view at a time.
 * Open creates the file, or takes the one already at the path, and gives its handle to a
 * WindowsScratchFile, which owns it until destruction. The file has to be grown before a range can
 * be mapped, and each Map drops the earlier view, so pointers into that view end there.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/platform/file_handle.h"
#include "core/platform/native_path.h"
#include "core/platform/scratch_file.h"

namespace {

// In compressed and sparse files, only bytes that were written have room on the disk.
bool QxFillFileRange(HANDLE handle, int64_t offset, uint64_t size) {
  // Zeros go out in blocks of at most 4096: a range of 10000 bytes takes 4096, 4096 and 1808.
  static constexpr uint8_t kZeros[4096] = {};
  if (win32::Seek(handle, offset) < 0)
    return false;
  while (size > 0) {
    const size_t count = std::min(size, sizeof kZeros);
    if (win32::Write(handle, kZeros, count) != count)
      return false;
    size -= count;
  }
  return true;
}

class WindowsScratchFile final : public ScratchFile {
 public:
  explicit WindowsScratchFile(win32::Handle file) : file_(std::move(file)) {}
  // This body runs before file_ is destroyed, so the view is gone when the handle closes and the
  // deletion falls due.
  ~WindowsScratchFile() override { Unmap(); }

  int64_t GetSize() const override { return win32::FileSize(file_.get()); }

  bool GrowTo(int64_t size) override {
    const int64_t old_size = GetSize();
    // Writing the added range claims its disk space now, so a full disk fails here and not later
    // on access to a mapped page. Growing from 4096 to 12288 writes 8192 zeros at offset 4096.
    if (win32::QxTruncateFileHandle(file_.get(), size) && QxFillFileRange(file_.get(), old_size, size - old_size))
      return true;
    win32::QxTruncateFileHandle(file_.get(), old_size);
    return false;
  }

  MapResult Map(int64_t offset, size_t size) override {
    Unmap();
    // The view keeps the mapping alive.
    const win32::Handle mapping(CreateFileMappingW(file_.get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    // The offset travels in two halves: 0x100010000 gives high 1 and low 0x10000. Windows requires
    // a multiple of its allocation granularity.
    void* address = mapping ? MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, static_cast<DWORD>(offset >> 32),
                                            static_cast<DWORD>(offset), size)
                            : nullptr;
    if (!address)
      return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? MapResult::OutOfAddressSpace : MapResult::Failed;
    view_ = {static_cast<uint8_t*>(address), size};
    return MapResult::Mapped;
  }

  void Unmap() override {
    if (view_.data())
      UnmapViewOfFile(view_.data());
    view_ = {};
  }

  bool FlushView() override { return FlushViewOfFile(view_.data(), view_.size()); }

 private:
  win32::Handle file_;
};

}  // namespace

std::unique_ptr<ScratchFile> ScratchFile::Open(CQX_WideStringView path) {
  // Left to the system, the deletion also happens when the process dies with a drawing's pixels in the file.
  win32::Handle file = win32::OwnFileHandle(CreateFileW(ToNativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                        OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file ? QxTryMakeUnique<WindowsScratchFile>(std::move(file)) : nullptr;
}
