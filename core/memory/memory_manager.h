#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/memory/allocator.h"

class CQX_MemoryManager;

// Where a memory manager gets its blocks. Must be thread-safe.
class IQX_SystemAllocator {
 public:
  virtual void* Alloc(size_t size, uint32_t flags) = 0;
  virtual void* Realloc(void* block, size_t size, uint32_t flags) = 0;
  virtual void Free(void* block, uint32_t flags) = 0;

  virtual void* AllocDebug(size_t size, uint32_t flags, const char* /*file*/, int /*line*/) {
    return Alloc(size, flags);
  }
  virtual void* ReallocDebug(void* block, size_t size, uint32_t flags, const char* /*file*/, int /*line*/) {
    return Realloc(block, size, flags);
  }

 protected:
  ~IQX_SystemAllocator() = default;
};

// Watches a manager's requests, failed ones too (with a null result). Must be thread-safe.
class IQX_MemoryHook {
 public:
  virtual void AfterAlloc(CQX_MemoryManager& manager, void* result, size_t size, uint32_t flags) = 0;
  virtual void AfterAllocDebug(CQX_MemoryManager& manager, void* result, size_t size, uint32_t flags, const char* file,
                               int line) = 0;
  virtual void AfterRealloc(CQX_MemoryManager& manager, void* old_block, void* result, size_t size, uint32_t flags) = 0;
  virtual void AfterReallocDebug(CQX_MemoryManager& manager, void* old_block, void* result, size_t size, uint32_t flags,
                                 const char* file, int line) = 0;
  virtual void BeforeFree(CQX_MemoryManager& manager, void* block, uint32_t flags) = 0;

 protected:
  ~IQX_MemoryHook() = default;
};

// Forwards requests to a system allocator, with no header or lock of its own. The setters are not
// synchronised: call them only while no other thread allocates.
class CQX_MemoryManager {
 public:
  using OutOfMemoryHandler = void (*)(CQX_MemoryManager& manager, void* user_data);

  constexpr explicit CQX_MemoryManager(IQX_SystemAllocator& system) : system_(&system), allocator_(*this) {}
  CQX_MemoryManager(const CQX_MemoryManager&) = delete;
  CQX_MemoryManager& operator=(const CQX_MemoryManager&) = delete;

  [[nodiscard]] void* Alloc(size_t size, uint32_t flags);
  [[nodiscard]] void* AllocDebug(size_t size, uint32_t flags, const char* file, int line);
  [[nodiscard]] void* Realloc(void* block, size_t size, uint32_t flags);
  [[nodiscard]] void* ReallocDebug(void* block, size_t size, uint32_t flags, const char* file, int line);
  void Free(void* block, uint32_t flags);
  void ReportOutOfMemory();
  // How many requests were refused that a system with memory to spare would have met.
  uint64_t GetShortageCount() const { return shortage_count_; }

  // This manager's heap as an allocator object.
  IQX_Allocator* GetAllocator() { return &allocator_; }

  IQX_SystemAllocator& GetSystemAllocator() const { return *system_; }
  void SetSystemAllocator(IQX_SystemAllocator& system) { system_ = &system; }
  void SetHook(IQX_MemoryHook* hook) { hook_ = hook; }
  void SetOutOfMemoryHandler(OutOfMemoryHandler handler, void* user_data) {
    handler_ = handler;
    handler_data_ = user_data;
  }

 private:
  class Allocator final : public IQX_Allocator {
   public:
    constexpr explicit Allocator(CQX_MemoryManager& owner) : owner_(owner) {}

    void* Alloc(size_t size) override { return owner_.Alloc(size, 0); }
    void* Realloc(void* block, size_t size) override { return owner_.Realloc(block, size, 0); }
    void Free(void* block) override { owner_.Free(block, 0); }
    void* AllocDebug(size_t size, const char* file, int line) override {
      return owner_.AllocDebug(size, 0, file, line);
    }
    void* ReallocDebug(void* block, size_t size, const char* file, int line) override {
      return owner_.ReallocDebug(block, size, 0, file, line);
    }

   private:
    CQX_MemoryManager& owner_;
  };

  void* ReportIfFailed(void* result, size_t size, uint32_t flags);

  IQX_SystemAllocator* system_;
  IQX_MemoryHook* hook_ = nullptr;
  OutOfMemoryHandler handler_ = nullptr;
  void* handler_data_ = nullptr;
  std::atomic<uint64_t> shortage_count_ = 0;
  Allocator allocator_;
};

// The manager behind QxMemAlloc. It is constant-initialised, so static initialisers may use it.
CQX_MemoryManager* QxGetMemoryManager();
