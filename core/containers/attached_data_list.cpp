/*
 * Keeps one entry for each key and releases objects as their entries are replaced or cleared.
 * SetData and SetObject both go through Set, which takes charge of the object whether or not it
 * can be stored.
 */
#include "core/containers/attached_data_list.h"

#include <algorithm>
#include <utility>

void QxFreeAttachedDataEntry(const AttachedDataEntry& entry) {
  if (!entry.object)
    return;
  // The cast is valid because SetObject stored a pointer of this very type.
  if (entry.destroy_object)
    delete static_cast<AttachedObject*>(entry.object);
  else if (entry.free_callback)
    entry.free_callback(entry.object);
}

bool CQX_AttachedDataList::SetData(uint64_t key, void* object, AttachedDataEntry::FreeCallback free_callback) {
  return Set({key, object, free_callback, false});
}

bool CQX_AttachedDataList::SetObject(uint64_t key, std::unique_ptr<AttachedObject> object) {
  return Set({key, object.release(), nullptr, true});
}

void* CQX_AttachedDataList::GetData(uint64_t key) const {
  const AttachedDataEntry* entry = std::ranges::find(entries_, key, &AttachedDataEntry::key);
  return entry == entries_.end() ? nullptr : entry->object;
}

void CQX_AttachedDataList::ClearAll() {
  // Moved out first, because a destructor may come back to this list.
  const TypedArray<AttachedDataEntry> entries = std::move(entries_);
  std::ranges::for_each(entries, QxFreeAttachedDataEntry);
}

bool CQX_AttachedDataList::Set(const AttachedDataEntry& entry) {
  AttachedDataEntry* existing = std::ranges::find(entries_, entry.key, &AttachedDataEntry::key);
  if (existing != entries_.end()) {
    // The new entry is in place before the old object is released, so a callback that looks up the
    // key finds the new one.
    const AttachedDataEntry old = std::exchange(*existing, entry);
    // Setting the same object again must not free it.
    if (old.object != entry.object)
      QxFreeAttachedDataEntry(old);
    return true;
  }
  const bool added = entries_.Add(entry);
  if (!added)
    QxFreeAttachedDataEntry(entry);
  return added;
}
