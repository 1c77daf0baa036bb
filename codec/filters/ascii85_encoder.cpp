/*
 * Packs source bytes four at a time into base-85 digits and closes the text with the end marker.
 * EncodeAscii85 reserves an upper bound, lets WriteGroup append group after group through a moving
 * output pointer, and finally truncates the text to what was written.
 */
#include "codec/filters/ascii85_encoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "codec/filters/ascii85.h"
#include "core/io/byte_order.h"

using namespace ascii85;

namespace {

constexpr ptrdiff_t kLineLength = 75;
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kEndMarker = "~>";

uint8_t* WriteGroup(std::span<const uint8_t> bytes, bool may_shorten, uint8_t* out) {
  std::array<uint8_t, kGroupBytes> padded{};
  std::copy(bytes.begin(), bytes.end(), padded.begin());
  uint32_t value = LoadBigEndian<uint32_t>(padded.data());
  if (value == 0 && may_shorten) {
    *out = kZeroGroup;
    return out + 1;
  }
  std::array<uint8_t, kGroupDigits> digits;
  for (int i = kGroupDigits; i-- > 0; value /= kBase)
    digits[i] = static_cast<uint8_t>(kFirstDigit + value % kBase);
  // n bytes need n + 1 digits: a last group of two bytes is padded with zeros, but only three
  // digits go out.
  return std::copy_n(digits.begin(), bytes.size() + 1, out);
}

}  // namespace

std::optional<HeapBytes> EncodeAscii85(std::span<const uint8_t> source, Ascii85Layout layout) {
  // An upper bound: 10 bytes reserve (10 / 4 + 1) * 5 = 15 digits and use 13.
  const CQX_CheckedUInt32 digits = CQX_CheckedUInt32(source.size() / kGroupBytes + 1) * kGroupDigits;
  HeapBytes text;
  if (!text.AllocateUninitialized(digits + digits / kLineLength * kLineBreak.size() + kEndMarker.size()))
    return std::nullopt;
  uint8_t* out = text.data();
  const uint8_t* line_start = out;
  while (!source.empty()) {
    const std::span<const uint8_t> group = source.first(std::min<size_t>(source.size(), kGroupBytes));
    source = source.subspan(group.size());
    const bool is_wrapped_whole_group = layout == Ascii85Layout::Wrapped && group.size() == kGroupBytes;
    // A partial group of zeros must stay digits, since 'z' stands for four bytes.
    out = WriteGroup(group, is_wrapped_whole_group || !source.empty(), out);
    // No line is broken below kLineLength characters, so the breaks fit the reserved share.
    if (is_wrapped_whole_group && out - line_start >= kLineLength)
      line_start = out = std::copy(kLineBreak.begin(), kLineBreak.end(), out);
  }
  out = std::copy(kEndMarker.begin(), kEndMarker.end(), out);
  text.Truncate(out - text.data());
  return text;
}
