#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/platform/native_path.h"
#include "core/platform/scratch_file.h"

namespace {

class PosixScratchFile final : public ScratchFile {
 public:
  explicit PosixScratchFile(NativePath path)
      : path_(std::move(path)), descriptor_(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR)) {}

  ~PosixScratchFile() override {
    if (!IsOpen())
      return;
    Unmap();
    close(descriptor_);
    unlink(path_.c_str());
  }

  bool IsOpen() const { return descriptor_ >= 0; }
  int64_t GetSize() const override { return lseek(descriptor_, 0, SEEK_END); }
  bool GrowTo(int64_t size) override { return posix_fallocate(descriptor_, 0, size) == 0; }

  MapResult Map(int64_t offset, size_t size) override {
    Unmap();
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, offset);
    if (address == MAP_FAILED)
      return errno == ENOMEM ? MapResult::OutOfAddressSpace : MapResult::Failed;
    view_ = {static_cast<uint8_t*>(address), size};
    return MapResult::Mapped;
  }

  void Unmap() override {
    if (!view_.empty())
      munmap(view_.data(), view_.size());
    view_ = {};
  }

  bool FlushView() override { return msync(view_.data(), view_.size(), MS_ASYNC) == 0; }

 private:
  NativePath path_;
  int descriptor_;
};

}  // namespace

std::unique_ptr<ScratchFile> ScratchFile::Open(CQX_WideStringView path) {
  auto file = QxTryMakeUnique<PosixScratchFile>(ToNativePath(path));
  return file && file->IsOpen() ? std::move(file) : nullptr;
}
