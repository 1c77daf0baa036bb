#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "core/memory/memory.h"

// The empty base of the library's classes, which puts them on the core heap. A plain `new` keeps its standard
// contract and never yields null; where a failure is to be reported, use QxTryMakeUnique.
class CQX_Object {
 public:
  static void* operator new(size_t size) {
    void* block = QxMemAlloc(size);
    if (!block)
      throw std::bad_alloc();
    return block;
  }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return QxMemAlloc(size); }
  static void* operator new(size_t, void* place) noexcept { return place; }

  static void operator delete(void* block) noexcept { QxMemFree(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { QxMemFree(block); }
  static void operator delete(void*, void*) noexcept {}
};

// Like std::make_unique, but null when memory is short.
template <class T, class... Args>
[[nodiscard]] std::unique_ptr<T> QxTryMakeUnique(Args&&... args) {
  return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}
