#pragma once

#include <cstdint>
#include <span>

#include "core/memory/heap_array.h"

// The whole length of an axis, and the part of it from `start` to before `end` that is of interest.
struct AxisRange {
  int length;
  int start;
  int end;
};

// For each destination pixel of one axis, the source pixels that make it up and their weights.
class CQX_ResampleWeightTable {
 public:
  static constexpr int kWeightShift = 16;
  static constexpr int kFullWeight = 1 << kWeightShift;

  // At least one weight, and all for pixels inside the source range.
  struct Entry {
    int Last() const { return first + static_cast<int>(weights.size()) - 1; }

    int first;
    std::span<const int32_t> weights;
  };

  // A negative destination length mirrors; `flags` are stretch flags. False for empty ranges and when memory fails.
  [[nodiscard]] bool Calc(const AxisRange& dest, const AxisRange& source, uint32_t flags);

  Entry operator[](int dest_index) const {
    const int32_t* entry = &entries_[static_cast<size_t>(dest_index - dest_start_) * entry_size_];
    return {entry[0], {entry + 2, static_cast<size_t>(entry[1])}};
  }

 private:
  int dest_start_ = 0;
  size_t entry_size_ = 0;
  // Each is the first source index, the number of weights, and room for the weights.
  HeapArray<int32_t> entries_;
};
