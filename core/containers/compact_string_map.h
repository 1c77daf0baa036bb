#pragma once

#include <cstdint>

#include "core/containers/position.h"
#include "core/containers/segmented_array.h"
#include "core/text/string_view.h"

// The 31-bit code by which the compact map tells most keys apart without reading them.
uint32_t QxCompactStringKeyCode(CQX_ByteStringView key);

// A map for a few byte-string keys, searched linearly and walked in the order of insertion. Short keys need no
// allocation. It does not own the values.
class CQX_CompactStringMap : public CQX_Object {
 public:
  explicit CQX_CompactStringMap(IQX_Allocator* allocator = nullptr) : slots_(allocator) {}
  ~CQX_CompactStringMap() { RemoveAll(); }

  int GetCount() const { return slots_.GetSize(); }
  // False when memory is short or the key is longer than 65,535 bytes.
  [[nodiscard]] bool SetAt(CQX_ByteStringView key, void* value);
  bool Lookup(CQX_ByteStringView key, void*& value) const;
  void RemoveAll();

  QxPosition GetStartPosition() const { return PositionOfIndex(0, GetCount()); }
  void* GetNextValue(QxPosition& position) const;

 private:
  struct Slot {
    static constexpr size_t kInlineKeySize = 16;

    bool HasHeapKey() const { return length > kInlineKeySize; }
    CQX_ByteStringView Key() const { return {HasHeapKey() ? heap_key : inline_key, length}; }

    uint32_t code;
    uint16_t length;
    union {
      char inline_key[kInlineKeySize];
      char* heap_key;
    };
    void* value;
  };

  Slot* FindSlot(CQX_ByteStringView key) const;
  bool StoreSlotKey(Slot& slot, CQX_ByteStringView key);
  void FreeSlotKey(Slot& slot);

  CQX_SegmentedArrayTemplate<Slot> slots_;
};
