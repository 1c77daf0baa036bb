#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory/heap_array.h"

// Collects output of unknown size from a codec that writes into room it is given.
class GrowingOutput {
 public:
  // Stream sizes are 32-bit, and one byte goes to the terminator.
  static constexpr size_t kMaxSize = UINT32_MAX - 1;

  explicit GrowingOutput(size_t estimated_size, size_t limit = kMaxSize);

  // Where the next bytes go; empty once the size is past the limit, and when memory runs out.
  std::span<uint8_t> Room();
  void Commit(size_t count) { size_ += count; }
  [[nodiscard]] bool Append(std::span<const uint8_t> bytes);
  // The committed bytes, followed in their block by a zero if the last room was not used up.
  HeapBytes Take();

 private:
  HeapBytes block_;
  size_t size_ = 0;
  size_t max_capacity_;
  size_t first_capacity_;
};
