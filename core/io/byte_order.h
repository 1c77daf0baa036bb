#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

// Unaligned loads and stores of whole integers. The caller has checked the bounds; ByteReader does that for input.

static_assert(std::endian::native == std::endian::little);

template <std::integral T>
constexpr T SwapBytes(T value) {
  if constexpr (sizeof(T) == 2)
    return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
  if constexpr (sizeof(T) == 4)
    return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
  if constexpr (sizeof(T) == 8)
    return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
  return value;
}

template <std::integral T>
T LoadLittleEndian(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <std::integral T>
T LoadBigEndian(const uint8_t* bytes) {
  return SwapBytes(LoadLittleEndian<T>(bytes));
}

template <std::integral T>
void StoreLittleEndian(uint8_t* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

template <std::integral T>
void StoreBigEndian(uint8_t* bytes, T value) {
  StoreLittleEndian(bytes, SwapBytes(value));
}
