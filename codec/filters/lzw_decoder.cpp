/*
 * Decodes LZW codes of 9 to 12 bits, most significant bit first, into strings kept as chains of
 * table entries. Decode collects the bits of a code, Accept updates the table and names the string
 * to write, and Expand writes it out. Bits, table and any string that did not fit persist between
 * calls, so input and output may be split anywhere.
 */
#include "codec/filters/lzw_decoder.h"

#include <algorithm>

namespace {

constexpr uint32_t kMinCodeWidth = 9;
constexpr uint32_t kMaxCodeWidth = 12;

}  // namespace

LzwDecoder::LzwDecoder(bool early_change) : early_change_(early_change) {
  for (uint32_t code = 0; code < kClearCode; ++code)
    table_[code] = {0, 1, uint8_t(code), uint8_t(code)};
  Clear();
}

// Old entries stay in the table but cannot be reached, since codes are checked against next_code_.
void LzwDecoder::Clear() {
  code_width_ = kMinCodeWidth;
  next_code_ = kFirstTableCode;
  previous_code_ = kNoCode;
}

inline void LzwDecoder::AddEntry(uint8_t last) {
  if (next_code_ == kCodeCount)
    return;
  const Entry& prefix = table_[previous_code_];
  table_[next_code_++] = {uint16_t(previous_code_), uint16_t(prefix.length + 1), prefix.first, last};
  // With early_change_ at 1 the width goes from 9 to 10 bits once next_code_ is 511, otherwise at
  // 512. At 12 bits it stays, and a full table takes no more entries until a clear code.
  if (next_code_ + early_change_ == 1u << code_width_ && code_width_ < kMaxCodeWidth)
    ++code_width_;
}

inline uint32_t LzwDecoder::Accept(uint32_t code) {
  if (code == kClearCode) {
    Clear();
    return kNoCode;
  }
  const bool is_first = previous_code_ == kNoCode;
  failed_ = is_first && code >= kFirstTableCode;
  // A code beyond next_code_ is written once as the entry being made, but leaves previous_code_
  // outside the table, so the code after it ends the data unless it is a clear code.
  ended_ = failed_ || code == kEndCode || (!is_first && previous_code_ >= next_code_);
  if (ended_)
    return kNoCode;
  // A code that is not in the table yet stands for the entry that it is about to make.
  const uint32_t string = std::min(code, next_code_);
  // If 65 is followed by 258 while 258 is still free, the new entry is string 65 plus its own
  // first byte, "AA", and that is also what gets written.
  if (!is_first)
    AddEntry(table_[code < next_code_ ? code : previous_code_].first);
  previous_code_ = code;
  return string;
}

inline void LzwDecoder::Expand(uint32_t code, uint8_t* destination) const {
  // The chain leads from the last byte to the first, so the string is filled in from its end.
  for (size_t i = table_[code].length; i-- > 0;) {
    const Entry entry = table_[code];
    destination[i] = entry.last;
    code = entry.prefix;
  }
}

size_t LzwDecoder::DrainPending(std::span<uint8_t> output) {
  const size_t count = std::min(output.size(), pending_end_ - pending_start_);
  std::copy_n(pending_.data() + pending_start_, count, output.data());
  pending_start_ += count;
  return count;
}

DecodeProgress LzwDecoder::Decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t consumed = 0;
  size_t produced = DrainPending(output);
  // The loop is entered only if there is room left after draining, which means that pending_ is
  // empty and may be overwritten below.
  while (!ended_ && produced < output.size()) {
    for (; bit_count_ < code_width_; bit_count_ += 8) {
      if (consumed == input.size())
        return {consumed, produced};
      // Bits already used are pushed out at the top. At most 11 unread bits are held before a byte
      // is added, so 32 bits suffice.
      bits_ = bits_ << 8 | input[consumed++];
    }
    bit_count_ -= code_width_;
    const uint32_t string = Accept(bits_ >> bit_count_ & ((1u << code_width_) - 1));
    if (string == kNoCode)
      continue;
    const size_t length = table_[string].length;
    if (length <= output.size() - produced) {
      Expand(string, &output[produced]);
      produced += length;
    } else {
      Expand(string, pending_.data());
      pending_start_ = 0;
      pending_end_ = length;
      produced += DrainPending(output.subspan(produced));
    }
  }
  return {consumed, produced};
}
