#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/memory/object.h"
#include "core/text/string_view.h"

// The system's side of CQX_MMapedFile: a file with at most one writable view, deleted on destruction.
class ScratchFile : public CQX_Object {
 public:
  // A view's offset is a multiple of this.
  static constexpr size_t kViewAlignment = 0x10000;

  enum class MapResult { Mapped, OutOfAddressSpace, Failed };

  // Opens or creates the file; null on failure.
  static std::unique_ptr<ScratchFile> Open(CQX_WideStringView path);
  virtual ~ScratchFile() = default;

  // Empty while nothing is mapped.
  std::span<uint8_t> View() const { return view_; }

  virtual int64_t GetSize() const = 0;
  // Lengthens the file, which must have no view, with zeros. They take their room on the disk at once: a disk found
  // full only when the view is written to would be a crash.
  [[nodiscard]] virtual bool GrowTo(int64_t size) = 0;
  // Replaces the view. The range must lie inside the file.
  [[nodiscard]] virtual MapResult Map(int64_t offset, size_t size) = 0;
  virtual void Unmap() = 0;
  [[nodiscard]] virtual bool FlushView() = 0;

 protected:
  std::span<uint8_t> view_;
};
