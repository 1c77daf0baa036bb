#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "core/memory/checked_integer.h"
#include "core/memory/memory.h"

// An owned block of plain values on the core heap, for sizes that come from input: a count that is negative, has
// overflowed or cannot be had makes the call answer false. Converts to std::span; indices are not checked.
//
//   HeapArray<uint8_t> rows;
//   if (!rows.Allocate(CheckedSize(pitch) * height)) return false;
template <class T>
class HeapArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;

  HeapArray() = default;
  HeapArray(HeapArray&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  HeapArray& operator=(HeapArray&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // Takes over a block of the core heap.
  static HeapArray Adopt(T* block, size_t count) {
    HeapArray array;
    array.data_.reset(block);
    array.size_ = block ? count : 0;
    return array;
  }

  // These three drop the old contents, and leave the array empty when they fail. A count of 0 succeeds.
  [[nodiscard]] bool Allocate(CheckedSize count) {
    Reset();
    return Resize(count);
  }
  [[nodiscard]] bool AllocateUninitialized(CheckedSize count) {
    Reset();
    return ResizeUninitialized(count);
  }
  [[nodiscard]] bool CopyFrom(std::span<const T> values) {
    HeapArray copy;
    const bool allocated = copy.AllocateUninitialized(values.size());
    QxMemMove(copy.data(), values.data(), values.size_bytes());
    *this = std::move(copy);
    return allocated;
  }

  // Keeps the contents and zeroes what is added. A failure changes nothing.
  [[nodiscard]] bool Resize(CheckedSize count) {
    const size_t old_size = size_;
    if (!ResizeUninitialized(count))
      return false;
    if (size_ > old_size)
      QxMemSet(data() + old_size, 0, (size_ - old_size) * sizeof(T));
    return true;
  }

  [[nodiscard]] bool ResizeUninitialized(CheckedSize count) {
    if (!count.IsValid())
      return false;
    if (count.Value() == 0) {
      Reset();
      return true;
    }
    void* block = QxMemReallocArray(data(), count.Value(), sizeof(T), QXMEM_MAY_FAIL);
    if (!block)
      return false;
    static_cast<void>(data_.release());
    data_.reset(static_cast<T*>(block));
    size_ = count.Value();
    return true;
  }

  // Lowers the size without giving memory back.
  void Truncate(size_t count) { size_ = std::min(size_, count); }

  void Reset() {
    data_.reset();
    size_ = 0;
  }

  // The caller frees the block with QxMemFree.
  [[nodiscard]] T* Detach() {
    size_ = 0;
    return data_.release();
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }
  std::span<T> Span() { return {data(), size_}; }
  std::span<const T> Span() const { return {data(), size_}; }

 private:
  HeapPtr<T> data_;
  size_t size_ = 0;
};

using HeapBytes = HeapArray<uint8_t>;
