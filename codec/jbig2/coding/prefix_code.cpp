/*
 * Assigns consecutive codes to each length and decodes them. Assign counts the lengths, derives
 * each group's first code and sorts the indexes by length; FillLookUp then needs those groups.
 * Decode finds the length first, then the index by the code's rank in its group.
 */
#include "codec/jbig2/coding/prefix_code.h"

#include <algorithm>

namespace jbig2 {

bool PrefixCode::Assign(std::span<const uint8_t> lengths) {
  if (std::ranges::any_of(lengths, [](int length) { return length > kMaxLength; }) ||
      !indexes_.Allocate(lengths.size()))
    return false;
  for (const uint8_t length : lengths)
    groups_[length].count += length != 0;
  // Lengths 2, 1, 3, 3 give first codes 0, 2 and 6 for lengths 1 to 3, and the indexes in the
  // order 1, 0, 2, 3.
  for (size_t length = 1; length < groups_.size(); ++length) {
    const Group& shorter = groups_[length - 1];
    groups_[length].first_code = (shorter.first_code + shorter.count) * 2;
    groups_[length].start = shorter.start + shorter.count;
  }
  std::array<uint32_t, kMaxLength + 1> placed{};
  for (uint32_t index = 0; index < lengths.size(); ++index) {
    if (const uint8_t length = lengths[index])
      indexes_[groups_[length].start + placed[length]++] = index;
  }
  FillLookUp();
  return true;
}

void PrefixCode::FillLookUp() {
  for (uint8_t length = 1; length <= kLookUpBits; ++length) {
    // Lengths that ask for more codes than there are leave the surplus without one.
    const auto entry = [&](uint64_t code) {
      return short_lengths_.begin() + std::min<uint64_t>(code << (kLookUpBits - length), short_lengths_.size());
    };
    const Group& group = groups_[length];
    // Code 2 of length 2 fills entries 256 to 383.
    std::fill(entry(group.first_code), entry(group.first_code + group.count), length);
  }
}

uint32_t PrefixCode::Decode(CJBig2_BitStream& stream) const {
  const uint32_t bits = stream.PeekBits(kMaxLength);
  const int short_length = short_lengths_[bits >> (kMaxLength - kLookUpBits)];
  for (int length = short_length ? short_length : kLookUpBits + 1; length <= kMaxLength; ++length) {
    const Group& group = groups_[length];
    // Bits below the first code wrap around to a huge rank, so one comparison checks both ends.
    const uint64_t rank = (bits >> (kMaxLength - length)) - group.first_code;
    if (rank < group.count)
      return stream.SkipBits(length) ? indexes_[group.start + rank] : 0;
  }
  stream.Fail();
  return 0;
}

}  // namespace jbig2
