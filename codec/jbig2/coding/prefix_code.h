#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codec/jbig2/coding/bit_stream.h"
#include "core/memory/heap_array.h"

namespace jbig2 {

// The codes that T.88, B.3 assigns to a list of code lengths. Short codes are decoded by one look-up.
class PrefixCode {
 public:
  static constexpr int kMaxLength = 32;

  // Once only. A length of 0 gets no code. False for one above kMaxLength, and when memory is short.
  [[nodiscard]] bool Assign(std::span<const uint8_t> lengths);

  // The index of the length whose code comes next. Fails the stream, and answers 0, when none does.
  uint32_t Decode(CJBig2_BitStream& stream) const;

 private:
  static constexpr int kLookUpBits = 9;

  // The consecutive codes of one length, and where their indexes start in `indexes_`.
  struct Group {
    uint64_t first_code = 0;
    uint32_t count = 0;
    uint32_t start = 0;
  };

  void FillLookUp();

  std::array<Group, kMaxLength + 1> groups_{};
  // For every value of the next bits, the length of the code they begin with; 0 when it is longer or there is none.
  std::array<uint8_t, 1 << kLookUpBits> short_lengths_{};
  HeapArray<uint32_t> indexes_;
};

}  // namespace jbig2
