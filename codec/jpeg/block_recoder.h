#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

namespace jpeg {

// JPEG data of one component coded again so that its first samples decode to `samples` where `touched` is set (one
// byte for each of them), and to what they were elsewhere. Only the blocks that hold a touched sample take new
// coefficients, found by decoding them until they give their samples exactly; every other block keeps its own, under
// a quantization of ones, so that a decoder that scales the image down as it decodes it draws them as before. Where
// `bits_wide` is above zero, viewers read the samples as rows of that many bits, as a stencil's, and a decoder that
// scales the data down reads those it gives as the rows of the image scaled down: a touched block then keeps too, where
// it can, the bits of its samples at a half, a quarter and an eighth of its side that stand for pixels beside every
// touched bit. Nothing where the data is not of one component of 8 bits, where `samples` reaches beyond its frame, or
// where the samples are not met exactly.
std::optional<HeapBytes> RecodeBlocks(std::span<const uint8_t> source, std::span<const uint8_t> samples,
                                      std::span<const uint8_t> touched, int bits_wide);

}  // namespace jpeg
