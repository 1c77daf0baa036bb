#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/memory/allocator.h"
#include "core/memory/object.h"

// An array whose elements never move: fixed-size segments under a tree of index nodes.
class CQX_SegmentedArray : public CQX_Object {
 public:
  using Visitor = bool (*)(void* parameter, void* element);

  CQX_SegmentedArray(int unit_size, int segment_length, int fan_out, IQX_Allocator* allocator = nullptr);
  ~CQX_SegmentedArray() { RemoveAll(); }
  CQX_SegmentedArray(const CQX_SegmentedArray&) = delete;
  CQX_SegmentedArray& operator=(const CQX_SegmentedArray&) = delete;

  int GetSize() const { return count_; }
  IQX_Allocator* GetAllocator() const { return allocator_; }

  // One more element, not cleared; null, with the elements unchanged, when memory is short.
  [[nodiscard]] void* Add();
  // Null outside the array.
  void* GetAt(int index) const;
  // Visits the elements in order, and answers the first for which the visitor is false, or null.
  void* Iterate(Visitor visitor, void* parameter) const;
  void RemoveAll();

 private:
  size_t SegmentsUnder(int depth) const;
  void** NewIndexNode();
  void** MakeSegmentSlot(size_t segment);
  void* GetSegment(size_t segment) const;
  void FreeSubtree(void* node, int depth);

  IQX_Allocator* allocator_;
  size_t unit_size_;
  size_t segment_length_;
  size_t fan_out_;
  int depth_ = 0;
  int count_ = 0;
  void* root_ = nullptr;
};

// The typed form, for plain values.
template <class T>
class CQX_SegmentedArrayTemplate : public CQX_SegmentedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr int kSegmentLength = 16;
  static constexpr int kFanOut = 4;

  explicit CQX_SegmentedArrayTemplate(IQX_Allocator* allocator = nullptr)
      : CQX_SegmentedArray(sizeof(T), kSegmentLength, kFanOut, allocator) {}

  [[nodiscard]] T* Add() { return static_cast<T*>(CQX_SegmentedArray::Add()); }
  T* GetAt(int index) const { return static_cast<T*>(CQX_SegmentedArray::GetAt(index)); }

  template <class Predicate>
  T* FindIf(Predicate matches) const {
    const Visitor go_on = [](void* test, void* element) {
      return !(*static_cast<Predicate*>(test))(*static_cast<T*>(element));
    };
    return static_cast<T*>(Iterate(go_on, &matches));
  }
};
