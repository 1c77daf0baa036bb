/*
 * Cuts strings into character codes, by a fixed width, by lead bytes or by codespace ranges. Range
 * lookups go through one search that compares byte by byte and falls back to a range whose first
 * byte fits, so that reading a string and finding the length of a known code treat damaged codes
 * alike. A separate reader compares whole values instead and can cut the same string differently.
 */
#include "content/font/cmap/codespace.h"

#include <algorithm>
#include <bit>

namespace {

uint8_t ByteAt(uint32_t value, size_t length, size_t index) {
  return static_cast<uint8_t>(value >> 8 * (length - 1 - index));
}

size_t SignificantBytes(uint32_t code) {
  // Code 0 still takes one byte; 0x100 has 9 bits and so takes (9 + 7) / 8 = 2.
  return std::max<size_t>((std::bit_width(code) + 7) / 8, 1);
}

// The last range that all bytes fit, or else the last that the first byte fits: a damaged code keeps its length, so
// the codes after it stay in step. `count_for` gives the number of bytes to compare, 0 for a range to pass over.
const CodespaceRange* BestRange(std::span<const CodespaceRange> ranges, uint32_t bytes, auto count_for) {
  const CodespaceRange* fallback = nullptr;
  for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
    const size_t count = count_for(*range);
    const size_t matching = range->MatchingBytes(bytes, count);
    if (count > 0 && matching == count)
      return &*range;
    if (matching > 0 && !fallback)
      fallback = &*range;
  }
  return fallback;
}

}  // namespace

size_t CodespaceRange::MatchingBytes(uint32_t prefix, size_t count) const {
  size_t index = 0;
  for (; index < count; ++index) {
    // Each byte has bounds of its own: 0x8230 lies between 0x8140 and 0xFEFE as a number, but its
    // second byte 0x30 is below 0x40, so only one byte matches. `count` must not exceed `length`,
    // which the callers of the search see to by passing 0 for shorter ranges.
    const uint8_t byte = ByteAt(prefix, count, index);
    if (byte < ByteAt(low, length, index) || byte > ByteAt(high, length, index))
      break;
  }
  return index;
}

Codespace Codespace::FromRanges(std::span<const CodespaceRange> ranges) {
  if (ranges.empty())
    return {};
  // A lone range of one or two bytes leaves no choice of length, so its bytes are read without
  // being checked against it.
  if (ranges.size() == 1 && ranges[0].length <= 2)
    return {ranges[0].length == 2 ? CodingScheme::TwoBytes : CodingScheme::OneByte, ranges};
  return {CodingScheme::Ranges, ranges};
}

const CodespaceRange* Codespace::PDF_CheckCodespace(uint32_t prefix, size_t count) const {
  return BestRange(ranges_, prefix, [count](const CodespaceRange& range) { return range.length >= count ? count : 0; });
}

uint32_t Codespace::GetNextCode(CQX_ByteStringView bytes, size_t& offset) const {
  const auto next_byte = [&]() -> uint32_t {
    return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset++]) : 0;
  };
  uint32_t code = next_byte();
  switch (scheme_) {
    case CodingScheme::OneByte:
      return code;
    case CodingScheme::TwoBytes:
      return code << 8 | next_byte();
    case CodingScheme::LeadByte:
      return PDF_CheckCodespace(code, 1) ? code << 8 | next_byte() : code;
    case CodingScheme::Ranges:
      break;
  }
  // Grows the code until the best range is as long as the code. With the range 8140 to FEFE, the
  // bytes 81 20 give 0x8120: the second byte does not fit, but the fallback keeps both together. A
  // first byte that fits no range ends the loop at once, with one byte consumed.
  for (size_t count = 1; const CodespaceRange* range = PDF_CheckCodespace(code, count); ++count) {
    if (range->length == count)
      return code;
    code = code << 8 | next_byte();
  }
  return 0;
}

size_t Codespace::CountCodes(CQX_ByteStringView bytes) const {
  // An odd last byte counts as a code of its own, as it does when read: 5 bytes make 3 codes.
  if (scheme_ == CodingScheme::TwoBytes)
    return (bytes.size() + 1) / 2;
  size_t count = 0;
  for (size_t offset = 0; offset < bytes.size(); ++count)
    GetNextCode(bytes, offset);
  return count;
}

size_t Codespace::CodeLength(uint32_t code) const {
  if (scheme_ == CodingScheme::OneByte || scheme_ == CodingScheme::TwoBytes)
    return scheme_ == CodingScheme::OneByte ? 1 : 2;
  const size_t least = SignificantBytes(code);
  if (scheme_ == CodingScheme::LeadByte)
    return least;
  // The value does not show leading zero bytes, so longer ranges are tried too: 0x41 has length 2
  // if the only ranges are of two bytes and one takes 00 41.
  const CodespaceRange* range =
      BestRange(ranges_, code, [least](const CodespaceRange& own) { return own.length >= least ? own.length : 0; });
  return range ? range->length : least;
}

std::optional<std::vector<uint32_t>> Codespace::CodesByValue(CQX_ByteStringView bytes) const {
  // Lead-byte ranges describe first bytes alone, so whole codes cannot be compared with them.
  if (scheme_ == CodingScheme::LeadByte || ranges_.empty())
    return std::nullopt;
  std::vector<uint32_t> codes;
  for (size_t offset = 0; offset < bytes.size();) {
    uint32_t code = 0;
    size_t length = 0;
    for (size_t count = 1; !length && count <= sizeof(code) && offset + count <= bytes.size(); ++count) {
      code = code << 8 | static_cast<uint8_t>(bytes[offset + count - 1]);
      if (std::ranges::any_of(ranges_, [&](const CodespaceRange& range) {
            return range.length == count && code >= range.low && code <= range.high;
          }))
        length = count;
    }
    codes.push_back(length ? code : 0);
    offset += length ? length : 1;
  }
  return codes;
}
