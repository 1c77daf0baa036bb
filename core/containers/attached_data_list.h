#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/typed_array.h"

// The base of objects that an attached-data list destroys itself.
class AttachedObject : public CQX_Object {
 public:
  virtual ~AttachedObject() = default;
};

struct AttachedDataEntry {
  using FreeCallback = void (*)(void* object);

  uint64_t key;
  void* object;
  FreeCallback free_callback;
  // The object is an AttachedObject.
  bool destroy_object;
};

void QxFreeAttachedDataEntry(const AttachedDataEntry& entry);

// Data that other modules hang on an object, to be released with it.
class CQX_AttachedDataList : public CQX_Object {
 public:
  CQX_AttachedDataList() = default;
  ~CQX_AttachedDataList() { ClearAll(); }
  CQX_AttachedDataList(const CQX_AttachedDataList&) = delete;
  CQX_AttachedDataList& operator=(const CQX_AttachedDataList&) = delete;

  // Both release what the key held before. When memory is short they release the new object and answer false.
  [[nodiscard]] bool SetData(uint64_t key, void* object, AttachedDataEntry::FreeCallback free_callback);
  [[nodiscard]] bool SetObject(uint64_t key, std::unique_ptr<AttachedObject> object);
  // Null when the key is absent.
  void* GetData(uint64_t key) const;
  void ClearAll();

 private:
  bool Set(const AttachedDataEntry& entry);

  TypedArray<AttachedDataEntry> entries_;
};
