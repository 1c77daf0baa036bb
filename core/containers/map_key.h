#pragma once

#include <cstdint>
#include <type_traits>

#include "core/text/byte_string.h"

// How HashMap treats a key: an integer, enumeration or pointer here, a byte string below. `Hash` fixes the order in
// which a map is walked, and with it the order in written files; `IndexHash` only feeds the look-up index.
template <class Key>
struct MapKey {
  using Argument = Key;

  static uint64_t Bits(Key key) {
    if constexpr (std::is_pointer_v<Key>)
      return reinterpret_cast<uintptr_t>(key);
    else
      return static_cast<uint64_t>(key);
  }

  static uint32_t IndexHash(Key key) { return static_cast<uint32_t>(Bits(key) + (Bits(key) >> 32)); }

  static uint32_t Hash(Key key) {
    uint32_t hash = 0;
    for (int shift = 0; shift < 64; shift += 16)
      hash = hash * 1313 + static_cast<uint16_t>(Bits(key) >> shift);
    return hash;
  }
};

template <>
struct MapKey<CQX_ByteString> {
  using Argument = CQX_ByteStringView;

  static uint32_t IndexHash(Argument key) { return Hash(key); }

  static uint32_t Hash(Argument key) {
    uint32_t hash = 0;
    for (const uint8_t byte : key.Bytes())
      hash = hash * 31 + byte;
    return hash;
  }
};
