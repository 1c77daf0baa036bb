#include "core/memory/memory_manager.h"

#include <cstdlib>

#include "core/memory/checked_integer.h"

namespace {

// The refusal of a larger block speaks of a damaged input rather than of the state of the heap.
constexpr size_t kMaxPlausibleRequest = size_t{1} << 31;

class StandardHeap final : public IQX_SystemAllocator {
 public:
  void* Alloc(size_t size, uint32_t) override { return std::malloc(size); }
  // A size of 0 would free the block while answering null, which callers take for "unchanged".
  void* Realloc(void* block, size_t size, uint32_t) override { return std::realloc(block, size ? size : 1); }
  void Free(void* block, uint32_t) override { std::free(block); }
};

constinit StandardHeap standard_heap;
constinit CQX_MemoryManager default_manager(standard_heap);

}  // namespace

void* CQX_MemoryManager::Alloc(size_t size, uint32_t flags) {
  void* result = system_->Alloc(size, flags);
  if (hook_)
    hook_->AfterAlloc(*this, result, size, flags);
  return ReportIfFailed(result, size, flags);
}

void* CQX_MemoryManager::AllocDebug(size_t size, uint32_t flags, const char* file, int line) {
  void* result = system_->AllocDebug(size, flags, file, line);
  if (hook_)
    hook_->AfterAllocDebug(*this, result, size, flags, file, line);
  return ReportIfFailed(result, size, flags);
}

void* CQX_MemoryManager::Realloc(void* block, size_t size, uint32_t flags) {
  void* result = system_->Realloc(block, size, flags);
  if (hook_)
    hook_->AfterRealloc(*this, block, result, size, flags);
  return ReportIfFailed(result, size, flags);
}

void* CQX_MemoryManager::ReallocDebug(void* block, size_t size, uint32_t flags, const char* file, int line) {
  void* result = system_->ReallocDebug(block, size, flags, file, line);
  if (hook_)
    hook_->AfterReallocDebug(*this, block, result, size, flags, file, line);
  return ReportIfFailed(result, size, flags);
}

void CQX_MemoryManager::Free(void* block, uint32_t flags) {
  if (!block)
    return;
  if (hook_)
    hook_->BeforeFree(*this, block, flags);
  system_->Free(block, flags);
}

void CQX_MemoryManager::ReportOutOfMemory() {
  if (handler_)
    handler_(*this, handler_data_);
}

void* CQX_MemoryManager::ReportIfFailed(void* result, size_t size, uint32_t flags) {
  if (!result && size <= kMaxPlausibleRequest)
    ++shortage_count_;
  if (!result && !(flags & QXMEM_MAY_FAIL))
    ReportOutOfMemory();
  return result;
}

CQX_MemoryManager* QxGetMemoryManager() {
  return &default_manager;
}

void* QxMemAlloc(size_t size) {
  return default_manager.Alloc(size, 0);
}

void* QxMemAllocFlags(size_t size, uint32_t flags) {
  return default_manager.Alloc(size, flags);
}

void* QxMemAllocArray(size_t count, size_t unit_size, uint32_t flags) {
  return QxMemReallocArray(nullptr, count, unit_size, flags);
}

void* QxMemRealloc(void* block, size_t size, uint32_t flags) {
  return block ? default_manager.Realloc(block, size, flags) : default_manager.Alloc(size, flags);
}

void* QxMemReallocArray(void* block, size_t count, size_t unit_size, uint32_t flags) {
  return QxMemCheckArraySize(count, unit_size, flags) ? QxMemRealloc(block, count * unit_size, flags) : nullptr;
}

void QxMemFree(void* block) {
  default_manager.Free(block, 0);
}

void QxMemFreeFlags(void* block, uint32_t flags) {
  default_manager.Free(block, flags);
}

void QxMemFreeCallback(void* block) {
  QxMemFree(block);
}

bool QxMemCheckArraySize(size_t count, size_t unit_size, uint32_t flags) {
  if (count == 0 || unit_size == 0)
    return false;
  if ((CheckedInt64(count) * unit_size).IsValid())
    return true;
  if (!(flags & QXMEM_MAY_FAIL))
    default_manager.ReportOutOfMemory();
  return false;
}
