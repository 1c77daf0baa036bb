#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/containers/element_array.h"

// Typed access to the units of a CQX_ElementArray, with range-for and conversion to std::span. An index outside the
// array ends the process (QxReportArrayError).
template <class T>
class ArrayOf : protected CQX_ElementArray {
 public:
  using value_type = T;
  using CQX_ElementArray::GetAllocator;
  using CQX_ElementArray::GetCapacity;
  using CQX_ElementArray::GetSize;
  using CQX_ElementArray::IsEmpty;
  using CQX_ElementArray::operator new;
  using CQX_ElementArray::operator delete;

  explicit ArrayOf(IQX_Allocator* allocator) : CQX_ElementArray(sizeof(T), allocator) {}

  T& operator[](int index) { return data()[Checked(index)]; }
  const T& operator[](int index) const { return data()[Checked(index)]; }
  // Null outside the array.
  T* ElementAddress(int index) const { return static_cast<T*>(CQX_ElementArray::ElementAddress(index)); }

  [[nodiscard]] bool Add(T value) { return Construct(AppendUnit(), value); }
  // The index must lie in 0 to the size.
  [[nodiscard]] bool InsertAt(int index, T value) { return index <= GetSize() && Construct(OpenGap(index, 1), value); }

  T* data() { return static_cast<T*>(GetData()); }
  const T* data() const { return static_cast<const T*>(GetData()); }
  size_t size() const { return static_cast<size_t>(GetSize()); }
  bool empty() const { return IsEmpty(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& back() { return (*this)[GetSize() - 1]; }
  const T& back() const { return (*this)[GetSize() - 1]; }

 private:
  static bool Construct(void* unit, T& value) { return unit && ::new (unit) T(std::move(value)); }

  int Checked(int index) const {
    if (index < 0 || index >= GetSize())
      QxReportArrayError(this, ArrayError::InvalidIndex, index);
    return index;
  }
};

// An array of plain values.
template <class T>
class TypedArray : public ArrayOf<T> {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using CQX_ElementArray::RemoveAll;
  using CQX_ElementArray::RemoveAt;
  using CQX_ElementArray::SetSize;

  TypedArray() : ArrayOf<T>(nullptr) {}
  explicit TypedArray(IQX_Allocator* allocator) : ArrayOf<T>(allocator) {}

  [[nodiscard]] bool Copy(const TypedArray& source) { return CQX_ElementArray::Copy(source); }
  [[nodiscard]] T* OpenGap(int index, int count) { return static_cast<T*>(CQX_ElementArray::OpenGap(index, count)); }
};

using CQX_PtrArray = TypedArray<void*>;

// An array that owns its elements. Growth moves them bytewise, so T must hold no pointer into itself: the core's
// strings and std::unique_ptr qualify, std::string does not.
template <class T>
class CQX_ObjectArray : public ArrayOf<T> {
 public:
  CQX_ObjectArray() : ArrayOf<T>(nullptr) {}
  explicit CQX_ObjectArray(IQX_Allocator* allocator) : ArrayOf<T>(allocator) {}
  CQX_ObjectArray(CQX_ObjectArray&&) noexcept = default;
  CQX_ObjectArray& operator=(CQX_ObjectArray&& other) noexcept {
    RemoveAll();
    ArrayOf<T>::operator=(std::move(other));
    return *this;
  }
  ~CQX_ObjectArray() { RemoveAll(); }

  bool RemoveAt(int index) {
    T* element = this->ElementAddress(index);
    if (!element)
      return false;
    std::destroy_at(element);
    return CQX_ElementArray::RemoveAt(index);
  }

  void RemoveAll() {
    std::destroy(this->begin(), this->end());
    CQX_ElementArray::RemoveAll();
  }
};
