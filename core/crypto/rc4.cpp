#include "core/crypto/rc4.h"

#include <numeric>
#include <utility>

#include "core/io/byte_order.h"

void QxRc4Init(CQX_Rc4Context& context, std::span<const uint8_t> key) {
  auto& state = context.permutation;
  context.x = context.y = 0;
  std::iota(state.begin(), state.end(), 0);
  uint8_t j = 0;
  for (size_t i = 0, k = 0; i < state.size(); ++i) {
    j += state[i] + (key.empty() ? 0 : key[k]);
    std::swap(state[i], state[j]);
    if (++k >= key.size())
      k = 0;
  }
}

void QxRc4Process(CQX_Rc4Context& context, std::span<uint8_t> data) {
  auto& state = context.permutation;
  uint8_t x = context.x + 1;
  uint8_t y = context.y;
  uint32_t at_x = state[x];
  const auto next_key_byte = [&]() __attribute__((always_inline)) {
    y += at_x;
    const uint32_t at_y = state[y];
    // Loading the next entry before the swap spares the processor a wait for the stores.
    const uint8_t next_x = x + 1;
    const uint32_t at_next_x = state[next_x];
    state[x] = at_y;
    state[y] = at_x;
    const uint64_t key = state[static_cast<uint8_t>(at_x + at_y)];
    if (next_x != y)
      at_x = at_next_x;
    x = next_x;
    return key;
  };
  // Eight bytes of key stream at a time, so that the data is read and written a word at a time.
  constexpr size_t kWord = sizeof(uint64_t);
  size_t i = 0;
  for (; i + kWord <= data.size(); i += kWord) {
    uint64_t key = 0;
    for (size_t k = 0; k < kWord; ++k)
      key |= next_key_byte() << (8 * k);
    StoreLittleEndian(&data[i], LoadLittleEndian<uint64_t>(&data[i]) ^ key);
  }
  for (; i < data.size(); ++i)
    data[i] ^= static_cast<uint8_t>(next_key_byte());
  context.x = x - 1;
  context.y = y;
}

void QxRc4Crypt(std::span<uint8_t> data, std::span<const uint8_t> key) {
  CQX_Rc4Context context;
  QxRc4Init(context, key);
  QxRc4Process(context, data);
}
