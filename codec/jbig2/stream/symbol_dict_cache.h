#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include "codec/jbig2/procedures/symbol_dict.h"

// The last symbol dictionaries that were decoded from globals, for the next images with the same globals.
class CJBig2_SymbolDictCache {
 public:
  struct Key {
    uint32_t stream;
    size_t data_offset;
    bool operator==(const Key&) const = default;
  };

  // Valid until the next Store; null when there is none.
  const CJBig2_SymbolDict* Find(const Key& key) const;
  // Keeps a copy, memory permitting, in place of the oldest.
  void Store(const Key& key, const CJBig2_SymbolDict& dict);

 private:
  static constexpr size_t kCapacity = 2;

  struct Entry {
    Key key;
    CJBig2_SymbolDict dict;
  };

  // Newest first.
  std::list<Entry> entries_;
};
