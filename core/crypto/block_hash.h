#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "core/io/byte_order.h"

// What MD5 and the SHA family share: a message is cut into blocks of sixteen words, and closed with a one bit, zeros
// and its length in two words. Callers use it through the functions of md5.h and sha.h.
template <class Word, size_t kStateWords, std::endian kOrder>
class BlockHash {
 public:
  static constexpr size_t kBlockSize = 16 * sizeof(Word);
  using State = std::array<Word, kStateWords>;
  using Compress = void(State& state, const uint8_t* block);

  void Start(const State& initial) {
    state_ = initial;
    length_ = 0;
  }

  void Update(std::span<const uint8_t> data, Compress compress) {
    const size_t held = length_ % kBlockSize;
    length_ += data.size();
    if (held) {
      const size_t taken = std::min(kBlockSize - held, data.size());
      std::copy_n(data.begin(), taken, block_.begin() + held);
      if (held + taken < kBlockSize)
        return;
      compress(state_, block_.data());
      data = data.subspan(taken);
    }
    for (; data.size() >= kBlockSize; data = data.subspan(kBlockSize))
      compress(state_, data.data());
    std::copy(data.begin(), data.end(), block_.begin());
  }

  template <class Digest>
  Digest Finish(Compress compress) {
    std::array<uint8_t, 2 * kBlockSize> padding = {0x80};
    const size_t room = kBlockSize - length_ % kBlockSize;
    const size_t size = room > 2 * sizeof(Word) ? room : room + kBlockSize;
    Store(&padding[size - sizeof length_], length_ * 8);
    Update(std::span(padding).first(size), compress);

    Digest digest;
    for (size_t i = 0; i < digest.size() / sizeof(Word); ++i)
      Store(&digest[i * sizeof(Word)], state_[i]);
    return digest;
  }

 private:
  static void Store(uint8_t* bytes, auto value) {
    kOrder == std::endian::big ? StoreBigEndian(bytes, value) : StoreLittleEndian(bytes, value);
  }

  State state_ = {};
  uint64_t length_ = 0;
  std::array<uint8_t, kBlockSize> block_ = {};
};

// Calls step(0) to step(kCount - 1), each with its number as a constant, so that a round's choices cost nothing.
template <size_t kCount, class Step>
[[gnu::always_inline]] inline void ForEachRound(Step step) {
  // Inlined too, or the hash's state would be passed to it by reference and live in memory.
  [&]<size_t... kRounds>(std::index_sequence<kRounds...>) __attribute__((always_inline)) {
    (step(std::integral_constant<size_t, kRounds>()), ...);
  }
  (std::make_index_sequence<kCount>());
}
