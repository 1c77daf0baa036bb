/*
 * Stores keys with their values in slots and finds them by linear search. Each slot keeps a code
 * computed from its key, and FindSlot compares the bytes only where the codes agree. Keys of up to
 * 16 bytes lie inside the slot; a longer one has its own block, which the map frees.
 */
#include "core/containers/compact_string_map.h"

#include <utility>

#include "core/text/text_hash.h"

uint32_t QxCompactStringKeyCode(CQX_ByteStringView key) {
  // Sedgewick's string hash gives the high half.
  uint32_t hash = 0;
  uint32_t factor = 63689;
  for (const char c : key) {
    // The cast makes bytes above 127 negative on every platform, whatever the sign of plain char.
    hash = hash * factor + static_cast<uint32_t>(static_cast<signed char>(c));
    factor *= 378551;
  }
  return (hash & 0x7FFF0000) | (QxHashByteText(key.data(), key.GetLength()) & 0xFFFF);
}

bool CQX_CompactStringMap::SetAt(CQX_ByteStringView key, void* value) {
  if (Slot* slot = FindSlot(key)) {
    slot->value = value;
    return true;
  }
  // The slot is completed outside the array, so a key that cannot be stored leaves the map
  // unchanged.
  Slot slot{};
  slot.value = value;
  if (!StoreSlotKey(slot, key))
    return false;
  Slot* added = slots_.Add();
  if (added)
    *added = slot;
  else
    FreeSlotKey(slot);
  return added != nullptr;
}

bool CQX_CompactStringMap::Lookup(CQX_ByteStringView key, void*& value) const {
  const Slot* slot = FindSlot(key);
  if (slot)
    value = slot->value;
  return slot != nullptr;
}

void CQX_CompactStringMap::RemoveAll() {
  // Heap keys go first, while the slots still hold their pointers.
  for (int i = 0; i < GetCount(); ++i)
    FreeSlotKey(*slots_.GetAt(i));
  slots_.RemoveAll();
}

void* CQX_CompactStringMap::GetNextValue(QxPosition& position) const {
  const int index = IndexOfPosition(position);
  const Slot* slot = slots_.GetAt(index);
  position = slot ? PositionOfIndex(index + 1, GetCount()) : nullptr;
  return slot ? slot->value : nullptr;
}

CQX_CompactStringMap::Slot* CQX_CompactStringMap::FindSlot(CQX_ByteStringView key) const {
  const uint32_t code = QxCompactStringKeyCode(key);
  // Different keys can share a code, so a match still needs the comparison.
  return slots_.FindIf([&](const Slot& slot) { return slot.code == code && slot.Key() == key; });
}

bool CQX_CompactStringMap::StoreSlotKey(Slot& slot, CQX_ByteStringView key) {
  if (!std::in_range<uint16_t>(key.size()))
    return false;
  // The length must be set before HasHeapKey is asked: 16 bytes stay inline, 17 go to the heap.
  slot.code = QxCompactStringKeyCode(key);
  slot.length = static_cast<uint16_t>(key.size());
  char* bytes = slot.inline_key;
  if (slot.HasHeapKey())
    bytes = slot.heap_key = static_cast<char*>(QxAllocWithAllocator(key.size(), slots_.GetAllocator()));
  return QxMemMove(bytes, key.data(), key.size()) != nullptr;
}

void CQX_CompactStringMap::FreeSlotKey(Slot& slot) {
  // For a short key the union holds characters, not a pointer.
  if (slot.HasHeapKey())
    QxFreeWithAllocator(slot.heap_key, slots_.GetAllocator());
}
