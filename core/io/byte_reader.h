#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/byte_order.h"

// Reads untrusted bytes, which it does not own. A read or move that does not fit yields 0 or an empty span, puts the
// position at the end and clears Ok() for good, so a whole record can be read first and checked once.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  [[nodiscard]] bool Ok() const { return ok_; }
  size_t Size() const { return data_.size(); }
  size_t Position() const { return position_; }
  size_t Remaining() const { return data_.size() - position_; }
  bool AtEnd() const { return position_ == data_.size(); }
  std::span<const uint8_t> Data() const { return data_; }
  std::span<const uint8_t> Rest() const { return data_.subspan(position_); }

  bool Seek(size_t position) {
    if (position > data_.size())
      return Fail();
    position_ = position;
    return true;
  }

  bool Skip(size_t count) { return count <= Remaining() ? Seek(position_ + count) : Fail(); }

  // 0 beyond the end, which is no failure.
  uint8_t Peek(size_t ahead = 0) const { return ahead < Remaining() ? data_[position_ + ahead] : 0; }

  std::span<const uint8_t> Bytes(size_t count) {
    return Skip(count) ? data_.subspan(position_ - count, count) : std::span<const uint8_t>();
  }

  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16BE() { return SwapBytes(Read<uint16_t>()); }
  uint32_t U32BE() { return SwapBytes(Read<uint32_t>()); }
  uint64_t U64BE() { return SwapBytes(Read<uint64_t>()); }
  uint16_t U16LE() { return Read<uint16_t>(); }
  uint32_t U32LE() { return Read<uint32_t>(); }
  uint64_t U64LE() { return Read<uint64_t>(); }
  int8_t I8() { return Read<int8_t>(); }
  int16_t I16BE() { return SwapBytes(Read<int16_t>()); }
  int32_t I32BE() { return SwapBytes(Read<int32_t>()); }
  int16_t I16LE() { return Read<int16_t>(); }
  int32_t I32LE() { return Read<int32_t>(); }

  // A number of any width; of one wider than eight bytes the low 64 bits.
  uint64_t BigEndian(size_t width) {
    uint64_t value = 0;
    for (const uint8_t byte : Bytes(width))
      value = value << 8 | byte;
    return value;
  }

  uint64_t LittleEndian(size_t width) {
    const std::span<const uint8_t> bytes = Bytes(width);
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;)
      value = value << 8 | bytes[i];
    return value;
  }

 private:
  template <class T>
  T Read() {
    return Skip(sizeof(T)) ? LoadLittleEndian<T>(data_.data() + position_ - sizeof(T)) : T{0};
  }

  bool Fail() {
    position_ = data_.size();
    ok_ = false;
    return false;
  }

  std::span<const uint8_t> data_;
  size_t position_ = 0;
  bool ok_ = true;
};
