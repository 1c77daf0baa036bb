#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/bit_window.h"

// Reads bit fields and big-endian numbers from bytes that it does not own. A read that does not fit yields 0, moves to
// the end and clears Ok() for good, so a run of fields can be checked once.
class CJBig2_BitStream {
 public:
  static constexpr size_t kMaxSize = 0x10000000;

  CJBig2_BitStream() = default;
  // A block larger than kMaxSize is taken as empty.
  explicit CJBig2_BitStream(std::span<const uint8_t> data) : data_(data.size() <= kMaxSize ? data : data.first(0)) {}

  [[nodiscard]] bool Ok() const { return ok_; }
  void Fail() {
    position_ = data_.size() * 8;
    ok_ = false;
  }

  std::span<const uint8_t> Data() const { return data_; }
  size_t BitPosition() const { return position_; }
  // These two pass over what is left of a byte that was begun.
  size_t BytePosition() const { return (position_ + 7) / 8; }
  std::span<const uint8_t> Rest() const { return data_.subspan(BytePosition()); }

  // Up to 32 bits; zeros stand for what lies beyond the end.
  uint32_t PeekBits(int count) const {
    return static_cast<uint32_t>(LoadBitWindow(data_, position_) >> 32 >> (32 - count));
  }

  bool SkipBits(uint64_t count) {
    if (count > data_.size() * 8 - position_)
      Fail();
    else
      position_ += count;
    return ok_;
  }

  void AlignByte() { position_ = BytePosition() * 8; }

  uint32_t ReadNBits(int count) {
    const uint32_t bits = PeekBits(count);
    return SkipBits(static_cast<uint64_t>(count)) ? bits : 0;
  }
  uint8_t ReadByte() { return static_cast<uint8_t>(ReadNBits(8)); }
  uint16_t ReadShortInteger() { return static_cast<uint16_t>(ReadNBits(16)); }
  uint32_t ReadInteger() { return ReadNBits(32); }
  int32_t ReadSignedInteger() { return static_cast<int32_t>(ReadInteger()); }

  // From the next byte boundary on.
  std::span<const uint8_t> ReadBytes(uint64_t count) {
    AlignByte();
    const std::span<const uint8_t> rest = Rest();
    return rest.first(SkipBits(count * 8) ? count : 0);
  }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
  bool ok_ = true;
};
