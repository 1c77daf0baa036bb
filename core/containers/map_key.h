#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/io/byte_order.h"
#include "core/text/byte_string.h"

// How HashMap treats a key: an integer, enumeration or pointer here, a byte string below. `Hash` fixes the order in
// which a map is walked, and with it the order in written files; `IndexHash` only feeds the look-up index. A
// `Sample` is kept beside each stored key, to make `Matches` cheap.
template <class Key>
struct MapKey {
  using Argument = Key;

  // Computing it anew costs less than the larger node would.
  struct CachedHash {
    explicit CachedHash(Key) {}
    uint32_t Of(Key key) const { return Hash(key); }
  };

  struct Sample {
    explicit Sample(Key) {}
  };

  static bool Matches(Key stored, Sample, Key key, Sample) { return stored == key; }

  static uint64_t Bits(Key key) {
    if constexpr (std::is_pointer_v<Key>)
      return reinterpret_cast<uintptr_t>(key);
    else
      return static_cast<uint64_t>(key);
  }

  static uint32_t IndexHash(Key key, Sample) { return static_cast<uint32_t>(Bits(key) + (Bits(key) >> 32)); }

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

  struct CachedHash {
    explicit CachedHash(Argument key) : value(Hash(key)) {}
    uint32_t Of(const CQX_ByteString&) const { return value; }

    uint32_t value;
  };

  // A key's length and as many of its bytes as fit. Most names are short enough to be told by this alone, which spares
  // a look-up the cache miss on the stored text.
  struct [[gnu::packed]] Sample {
    static constexpr size_t kCompleteSize = 11;

    explicit Sample(Argument key) : tail(static_cast<uint32_t>(std::min<size_t>(key.size(), UINT8_MAX)) << 24) {
      const uint8_t* bytes = key.Bytes().data();
      const size_t size = key.size();
      // The loads overlap rather than pass the end.
      if (size >= sizeof(uint64_t)) {
        head = LoadLittleEndian<uint64_t>(bytes);
        tail |= LoadLittleEndian<uint32_t>(bytes + size - 4) >> 8;
      } else if (size >= sizeof(uint32_t)) {
        head = LoadLittleEndian<uint32_t>(bytes) | uint64_t{LoadLittleEndian<uint32_t>(bytes + size - 4)} << 32;
      } else if (size > 0) {
        head = bytes[0] | bytes[size / 2] << 8 | bytes[size - 1] << 16;
      }
    }

    uint64_t head = 0;
    // The last three bytes, under the length.
    uint32_t tail;
  };

  static bool Matches(const CQX_ByteString& stored, Sample stored_sample, Argument key, Sample sample) {
    return stored_sample.head == sample.head && stored_sample.tail == sample.tail &&
           (key.size() <= Sample::kCompleteSize || stored == key);
  }

  static uint32_t IndexHash(Argument key, Sample sample) {
    constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
    const uint64_t head = sample.head * kGoldenRatio;
    const uint64_t rest = key.size() <= Sample::kCompleteSize ? sample.tail : Hash(key);
    return static_cast<uint32_t>((head ^ (head >> 32) ^ rest) * kGoldenRatio >> 32);
  }

  static uint32_t Hash(Argument key) {
    uint32_t hash = 0;
    for (const uint8_t byte : key.Bytes())
      hash = hash * 31 + byte;
    return hash;
  }
};
