#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "baselib/win/unique_handle.h"

// One named block of a shared-memory chain, created or opened. Its last byte tells whether another block follows.
class SharedMemoryBlock {
 public:
  static constexpr int64_t kSize = 4096;
  static constexpr int64_t kUsableSize = kSize - 1;

  // Throws std::runtime_error when the block cannot be had.
  explicit SharedMemoryBlock(const std::wstring& name);

  bool existed_before() const { return existed_before_; }
  std::byte* data() const { return static_cast<std::byte*>(view_.get()); }
  bool HasNext() const { return data()[kUsableSize] != std::byte{0}; }
  void SetHasNext(bool has_next) { data()[kUsableSize] = std::byte{has_next}; }

 private:
  UniqueHandle mapping_;
  bool existed_before_;
  UniqueMappedView view_;
};
