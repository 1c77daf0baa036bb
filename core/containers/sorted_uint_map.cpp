#include "core/containers/sorted_uint_map.h"

#include <algorithm>

#include "core/memory/checked_integer.h"

bool CQX_SortedUIntMap::SetAt(uint32_t key, uint32_t value) {
  if (pairs_.empty() || key > pairs_.back().key)
    return pairs_.Add({key, value});
  const int index = LowerBound(key);
  if (pairs_[index].key != key)
    return pairs_.InsertAt(index, {key, value});
  pairs_[index].value = value;
  return true;
}

std::optional<uint32_t> CQX_SortedUIntMap::Find(uint32_t key) const {
  const Pair* pair = pairs_.ElementAddress(LowerBound(key));
  return pair && pair->key == key ? std::optional(pair->value) : std::nullopt;
}

bool CQX_SortedUIntMap::Lookup(uint32_t key, uint32_t& value) const {
  const std::optional<uint32_t> found = Find(key);
  value = found.value_or(value);
  return found.has_value();
}

void CQX_SortedUIntMap::EstimateSize(uint32_t pairs, uint32_t grow_pairs) {
  const int count = GetCount();
  const int reserved = std::max(count, CQX_CheckedInt32(pairs).ValueOr(0));
  // Removal keeps the block.
  if (pairs_.SetSize(reserved, CQX_CheckedInt32(grow_pairs).ValueOr(0)))
    pairs_.RemoveAt(count, reserved - count);
}

void CQX_SortedUIntMap::GetNextAssoc(QxPosition& position, uint32_t& key, uint32_t& value) const {
  const int index = IndexOfPosition(position);
  const Pair* pair = pairs_.ElementAddress(index);
  position = pair ? PositionOfIndex(index + 1, GetCount()) : nullptr;
  if (!pair)
    return;
  key = pair->key;
  value = pair->value;
}

int CQX_SortedUIntMap::LowerBound(uint32_t key) const {
  return static_cast<int>(std::ranges::lower_bound(pairs_, key, {}, &Pair::key) - pairs_.begin());
}
