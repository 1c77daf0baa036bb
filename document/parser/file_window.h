#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/stream.h"
#include "core/memory/heap_array.h"

// Buffered access to the bytes of a borrowed file from its header on, or to a block of memory. The window is small
// while the reader jumps about and grows while it reads on.
class FileWindow {
 public:
  // The most that View can be asked for.
  static constexpr size_t kMaxSize = 64 * 1024;

  FileWindow() = default;
  explicit FileWindow(std::span<const uint8_t> data) : length_(static_cast<int64_t>(data.size())), view_(data) {}
  FileWindow(IQX_FileRead& file, int64_t header_offset)
      : file_(&file), header_offset_(header_offset), length_(file.GetSize() - header_offset) {}

  // Null for memory.
  IQX_FileRead* GetFile() const { return file_; }
  int64_t GetHeaderOffset() const { return header_offset_; }
  int64_t GetLength() const { return length_; }
  // Whether any read of the file has failed, if only for want of memory.
  bool HasFailed() const { return failed_; }
  void MarkFailed() { failed_ = true; }

  // The bytes from `position` on: at least `wanted`, unless the data ends before or cannot be read. They live until
  // the next call.
  std::span<const uint8_t> View(int64_t position, size_t wanted = 1) {
    const uint64_t skipped = static_cast<uint64_t>(position) - static_cast<uint64_t>(start_);
    if (skipped < view_.size() && view_.size() - skipped >= wanted)
      return view_.subspan(skipped);
    return Move(position, wanted);
  }

  // -1 where there is no byte.
  int ByteAt(int64_t position) {
    const std::span<const uint8_t> bytes = View(position);
    return bytes.empty() ? -1 : bytes[0];
  }

  [[nodiscard]] bool ReadBlock(int64_t position, std::span<uint8_t> destination);

 private:
  std::span<const uint8_t> Move(int64_t position, size_t wanted);
  int64_t End() const { return start_ + static_cast<int64_t>(view_.size()); }

  IQX_FileRead* file_ = nullptr;
  int64_t header_offset_ = 0;
  int64_t length_ = 0;
  HeapBytes buffer_;
  // The bytes at hand, and the position of the first.
  std::span<const uint8_t> view_;
  int64_t start_ = 0;
  bool failed_ = false;
};
