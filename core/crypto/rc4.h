#pragma once

#include <array>
#include <cstdint>
#include <span>

// The state of an RC4 key stream.
struct CQX_Rc4Context {
  uint8_t x = 0;
  uint8_t y = 0;
  // Whole words, because byte stores would stall the loads that follow them.
  std::array<uint32_t, 256> permutation = {};
};

// An empty key counts as one zero byte.
void QxRc4Init(CQX_Rc4Context& context, std::span<const uint8_t> key);
// Enciphers or deciphers in place; a stream may come in pieces of any size.
void QxRc4Process(CQX_Rc4Context& context, std::span<uint8_t> data);
void QxRc4Crypt(std::span<uint8_t> data, std::span<const uint8_t> key);
