#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// The core heap. Every function here answers null when memory is short, and any thread may call them.

// A failed allocation returns null without running the out-of-memory handler.
inline constexpr uint32_t QXMEM_MAY_FAIL = 1;

[[nodiscard]] void* QxMemAlloc(size_t size);
[[nodiscard]] void* QxMemAllocFlags(size_t size, uint32_t flags);
// Null also for an empty array and for one whose byte size overflows.
[[nodiscard]] void* QxMemAllocArray(size_t count, size_t unit_size, uint32_t flags = 0);
// A null block is allocated afresh. After a failure the old block stays valid.
[[nodiscard]] void* QxMemRealloc(void* block, size_t size, uint32_t flags = 0);
[[nodiscard]] void* QxMemReallocArray(void* block, size_t count, size_t unit_size, uint32_t flags = 0);
void QxMemFree(void* block);
void QxMemFreeFlags(void* block, uint32_t flags);
// QxMemFree for the free callbacks of C libraries.
void QxMemFreeCallback(void* block);
[[nodiscard]] bool QxMemCheckArraySize(size_t count, size_t unit_size, uint32_t flags);

// Overlap-safe, and does nothing when either pointer is null.
inline void* QxMemMove(void* destination, const void* source, size_t size) {
  return destination && source ? std::memmove(destination, source, size) : destination;
}

inline void* QxMemCopy(void* destination, const void* source, size_t size) {
  return std::memmove(destination, source, size);
}

inline void* QxMemSet(void* destination, uint8_t value, size_t size) {
  return std::memset(destination, value, size);
}
inline void* QxMemFill(void* destination, int value, size_t size) {
  return std::memset(destination, value, size);
}

inline int QxMemCompare(const void* first, const void* second, size_t size) {
  return size ? std::memcmp(first, second, size) : 0;
}

struct HeapDeleter {
  void operator()(void* block) const { QxMemFree(block); }
};

// Owns a block of the core heap; runs no destructor.
template <class T>
using HeapPtr = std::unique_ptr<T, HeapDeleter>;
