/*
 * Starts the arithmetic decoder and builds integers and symbol IDs from its single decisions. Both
 * Decode methods work on a copy of the shared decoder and must write it back before they return,
 * since the next value continues from there.
 */
#include "codec/jbig2/coding/arith_decoder.h"

CJBig2_ArithDecoder::CJBig2_ArithDecoder(std::span<const uint8_t> data)
    : byte_(data.data()), end_(data.data() + data.size()) {
  // The register holds the data inverted, as ByteIn also adds it.
  code_ = (ByteAt(0) ^ 0xFF) << 16;
  ByteIn();
  code_ <<= 7;
  bits_left_ -= 7;
}

std::optional<int32_t> CJBig2_ArithIntDecoder::Decode(CJBig2_ArithDecoder& shared_decoder) {
  // A copy of the decoder's state stays in registers.
  CJBig2_ArithDecoder decoder = shared_decoder;
  uint32_t context = 1;
  const auto next_bit = [&]() __attribute__((always_inline)) {
    const uint32_t bit = decoder.Decode(contexts_[context]);
    context = jbig2::NextIntegerContext(context, bit);
    return bit;
  };
  const bool is_negative = next_bit();
  size_t range = 0;
  // Bits 1, 1, 0 select range 2, so six more bits are read and added to 20. After five 1 bits no 0
  // follows.
  while (range + 1 < jbig2::kIntegerRanges.size() && next_bit())
    ++range;
  uint32_t magnitude = 0;
  for (int i = 0; i < jbig2::kIntegerRanges[range].bits; ++i)
    magnitude = magnitude << 1 | next_bit();
  magnitude += jbig2::kIntegerRanges[range].start;
  shared_decoder = decoder;

  if (is_negative && magnitude == 0)
    return std::nullopt;
  const auto value = static_cast<int32_t>(magnitude);
  // A magnitude beyond INT32_MAX has already turned negative and is left so, as negating INT32_MIN
  // would overflow.
  return is_negative && value > 0 ? -value : value;
}

uint32_t CJBig2_ArithIaidDecoder::Decode(CJBig2_ArithDecoder& shared_decoder) {
  CJBig2_ArithDecoder decoder = shared_decoder;
  size_t context = 1;
  // The leading 1 marks the length: with 8 contexts, bits 1, 0, 1 lead through 1, 3, 6 to 13, and
  // 13 - 8 gives 5.
  while (context < contexts_.size())
    context = context << 1 | decoder.Decode(contexts_[context]);
  shared_decoder = decoder;
  return static_cast<uint32_t>(context - contexts_.size());
}
