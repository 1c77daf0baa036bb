/*
 * Holds deep copies of up to two symbol dictionaries, newest first; Find leaves the order alone,
 * so the one stored earliest goes first.
 */
#include "codec/jbig2/stream/symbol_dict_cache.h"

#include <algorithm>
#include <utility>

const CJBig2_SymbolDict* CJBig2_SymbolDictCache::Find(const Key& key) const {
  const auto entry = std::ranges::find(entries_, key, &Entry::key);
  return entry != entries_.end() ? &entry->dict : nullptr;
}

void CJBig2_SymbolDictCache::Store(const Key& key, const CJBig2_SymbolDict& dict) {
  // Copied before anything is dropped, so a failed copy costs no entry.
  std::optional<CJBig2_SymbolDict> copy = dict.DeepCopy();
  if (!copy)
    return;
  if (entries_.size() == kCapacity)
    entries_.pop_back();
  entries_.push_front({key, std::move(*copy)});
}
