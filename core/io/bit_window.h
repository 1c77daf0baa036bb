#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/byte_order.h"

// The bits of `bytes` from `position` on, first bit on top. At least kBitWindowSize of them are valid; zeros stand for
// what lies beyond the end.
inline constexpr int kBitWindowSize = 57;
inline uint64_t LoadBitWindow(std::span<const uint8_t> bytes, size_t position) {
  const size_t offset = position / 8;
  if (offset + sizeof(uint64_t) <= bytes.size()) [[likely]]
    return LoadBigEndian<uint64_t>(&bytes[offset]) << position % 8;
  uint64_t window = 0;
  for (size_t i = offset; i < bytes.size(); ++i)
    window |= uint64_t{bytes[i]} << (56 - 8 * (i - offset));
  return window << position % 8;
}
