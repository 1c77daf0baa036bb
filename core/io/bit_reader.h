#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// Reads bit fields, most significant bit first, from bytes that it does not own.
class CQX_BitReader {
 public:
  static constexpr uint32_t kMaxFieldBits = 32;

  CQX_BitReader() = default;
  explicit CQX_BitReader(std::span<const uint8_t> data) { Init(data.data(), data.size()); }

  void Init(const uint8_t* data, size_t bytes) {
    data_ = data;
    bit_count_ = data ? uint64_t{bytes} * 8 : 0;
    position_ = 0;
  }

  // 0, without moving, when fewer bits remain or the field is wider than kMaxFieldBits.
  uint32_t GetBits(uint32_t count) {
    if (count == 0 || count > kMaxFieldBits || count > BitsRemaining())
      return 0;
    const uint64_t end = position_ + count;
    uint64_t window = 0;
    for (uint64_t byte = position_ / 8; byte * 8 < end; ++byte)
      window = window << 8 | data_[byte];
    position_ = end;
    return static_cast<uint32_t>((window >> (-end & 7)) & ((uint64_t{1} << count) - 1));
  }

  void ByteAlign() { position_ = (position_ + 7) & ~uint64_t{7}; }
  // Stops at the end.
  void SkipBits(uint64_t count) { position_ += std::min(count, BitsRemaining()); }

  uint64_t BitPosition() const { return position_; }
  uint64_t BitCount() const { return bit_count_; }
  uint64_t BitsRemaining() const { return bit_count_ - position_; }
  bool AtEnd() const { return position_ == bit_count_; }

 private:
  const uint8_t* data_ = nullptr;
  uint64_t bit_count_ = 0;
  uint64_t position_ = 0;
};
