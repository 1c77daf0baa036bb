#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/allocator.h"
#include "core/memory/object.h"

enum class ArrayError { InvalidSize = 0, OutOfMemory = 1, InvalidIndex = 2 };

// Prints the error and ends the process. It guards the program's own invariants: an index that comes from input must
// be checked before it is used.
[[noreturn]] void QxReportArrayError(const void* array, ArrayError kind, int index);

// A growable block of equal-sized units, which moves when it grows. Added units are zero, and a failed operation
// changes nothing. TypedArray is the form to use where the unit is a type.
class CQX_ElementArray : public CQX_Object {
 public:
  static constexpr int kMaxBytes = 0x10000000;
  static constexpr int kKeepGrowth = -1;

  explicit CQX_ElementArray(int unit_size, IQX_Allocator* allocator = nullptr);
  // Empty when memory is short.
  CQX_ElementArray(const CQX_ElementArray& other, IQX_Allocator* allocator = nullptr);
  CQX_ElementArray(CQX_ElementArray&& other) noexcept;
  CQX_ElementArray& operator=(CQX_ElementArray&& other) noexcept;
  ~CQX_ElementArray() { RemoveAll(); }

  int GetSize() const { return size_; }
  int GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return size_ == 0; }
  IQX_Allocator* GetAllocator() const { return allocator_; }
  void* GetData() const { return data_; }
  // Null outside the array.
  void* ElementAddress(int index) const { return index >= 0 && index < size_ ? Unit(index) : nullptr; }

  // `grow_by` sets the step of later growth; 0 means half the size. A size of 0 frees the block.
  [[nodiscard]] bool SetSize(int new_size, int grow_by = kKeepGrowth);
  // False also when the unit sizes differ.
  [[nodiscard]] bool Copy(const CQX_ElementArray& source);
  // Inserts `count` units at `index`, which may lie past the end, and answers the first; null on failure.
  [[nodiscard]] void* OpenGap(int index, int count);
  // False when the range is not inside the array. Keeps the block.
  bool RemoveAt(int index, int count = 1);
  void RemoveAll();

 protected:
  // One more unit, for the caller to fill; null on failure.
  void* AppendUnit() { return size_ < capacity_ ? Unit(size_++) : OpenGap(size_, 1); }

 private:
  size_t Bytes(int units) const { return static_cast<size_t>(units) * static_cast<size_t>(unit_size_); }
  uint8_t* Unit(int index) const { return data_ + Bytes(index); }
  int MaxUnits() const { return kMaxBytes / unit_size_; }
  bool Grow(int new_size);

  IQX_Allocator* allocator_;
  uint8_t* data_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
  int grow_by_ = 0;
  int unit_size_;
};
