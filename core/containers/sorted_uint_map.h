#pragma once

#include <cstdint>
#include <optional>

#include "core/containers/position.h"
#include "core/containers/typed_array.h"

// Pairs of 32-bit numbers in one block, ordered by key. Cheapest when the keys arrive in ascending order.
class CQX_SortedUIntMap : public CQX_Object {
 public:
  struct Pair {
    uint32_t key;
    uint32_t value;
  };

  explicit CQX_SortedUIntMap(IQX_Allocator* allocator = nullptr) : pairs_(allocator) {}

  int GetCount() const { return pairs_.GetSize(); }
  // False when memory is short.
  bool SetAt(uint32_t key, uint32_t value);
  std::optional<uint32_t> Find(uint32_t key) const;
  // Leaves `value` alone when the key is absent.
  bool Lookup(uint32_t key, uint32_t& value) const;
  // Reserves room for `pairs`, and sets the step by which the map grows after that.
  void EstimateSize(uint32_t pairs, uint32_t grow_pairs);

  QxPosition GetStartPosition() const { return PositionOfIndex(0, GetCount()); }
  void GetNextAssoc(QxPosition& position, uint32_t& key, uint32_t& value) const;
  const Pair* begin() const { return pairs_.begin(); }
  const Pair* end() const { return pairs_.end(); }

 private:
  int LowerBound(uint32_t key) const;

  TypedArray<Pair> pairs_;
};
