#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "core/memory/memory.h"

// A source of memory for containers, streams and XML trees. Wherever one is accepted, null means the core heap. It
// must outlive every block that it produced.
class IQX_Allocator {
 public:
  [[nodiscard]] virtual void* Alloc(size_t size) = 0;
  [[nodiscard]] virtual void* Realloc(void* block, size_t size) = 0;
  virtual void Free(void* block) = 0;

  [[nodiscard]] virtual void* AllocDebug(size_t size, const char* /*file*/, int /*line*/) { return Alloc(size); }
  [[nodiscard]] virtual void* ReallocDebug(void* block, size_t size, const char* /*file*/, int /*line*/) {
    return Realloc(block, size);
  }

 protected:
  ~IQX_Allocator() = default;
};

[[nodiscard]] inline void* QxAllocWithAllocator(size_t size, IQX_Allocator* allocator) {
  return allocator ? allocator->Alloc(size) : QxMemAllocArray(size, 1);
}

// A null block is allocated afresh.
[[nodiscard]] inline void* QxReallocWithAllocator(void* block, size_t size, IQX_Allocator* allocator) {
  if (!block)
    return QxAllocWithAllocator(size, allocator);
  return allocator ? allocator->Realloc(block, size) : QxMemReallocArray(block, size, 1);
}

inline void QxFreeWithAllocator(void* block, IQX_Allocator* allocator) {
  if (!block)
    return;
  allocator ? allocator->Free(block) : QxMemFree(block);
}

// Constructs an object in the allocator's memory; null when there is none.
template <class T, class... Args>
[[nodiscard]] T* QxNewWithAllocator(IQX_Allocator* allocator, Args&&... args) {
  void* block = QxAllocWithAllocator(sizeof(T), allocator);
  return block ? ::new (block) T(std::forward<Args>(args)...) : nullptr;
}

// T must be the type that the object was made with, not one of its bases.
template <class T>
void QxDeleteWithAllocator(T* object, IQX_Allocator* allocator) {
  if (!object)
    return;
  object->~T();
  QxFreeWithAllocator(object, allocator);
}
