#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "codec/growing_output.h"
#include "core/memory/heap_array.h"

struct DecodeProgress {
  size_t consumed = 0;
  size_t produced = 0;
};

// A decoder that takes its input and gives its output in pieces of any size. Decode returns when the output is full,
// the input is used up or the data has ended. It may hold bytes back for want of room, so call it again, if need be
// without input, until it leaves room in the output.
template <class T>
concept PiecewiseDecoder = requires(T decoder, std::span<const uint8_t> input, std::span<uint8_t> output) {
  { decoder.Decode(input, output) } -> std::same_as<DecodeProgress>;
  { decoder.HasEnded() } -> std::same_as<bool>;
};

// Decodes from the front of `input`, which is all the data that is left, until `output` is full or the data ends.
// Returns the count of bytes produced.
template <PiecewiseDecoder Decoder>
size_t DecodeNext(Decoder& decoder, std::span<const uint8_t>& input, std::span<uint8_t> output) {
  const DecodeProgress progress = decoder.Decode(input, output);
  input = input.subspan(progress.consumed);
  if constexpr (requires { decoder.Finish(); }) {
    if (progress.produced < output.size()) {
      decoder.Finish();
      return progress.produced + decoder.Decode({}, output.subspan(progress.produced)).produced;
    }
  }
  return progress.produced;
}

struct DecodedData {
  // A zero byte follows the data in the block.
  HeapBytes bytes;
  size_t consumed = 0;
};

// Decodes a whole stream. Nothing when the result would be larger than `limit` or memory runs out.
template <PiecewiseDecoder Decoder>
std::optional<DecodedData> DecodeAll(Decoder& decoder, std::span<const uint8_t> source, size_t estimated_size,
                                     size_t limit = GrowingOutput::kMaxSize) {
  GrowingOutput output(estimated_size, limit);
  std::span<const uint8_t> input = source;
  for (;;) {
    const std::span<uint8_t> room = output.Room();
    if (room.empty())
      return std::nullopt;
    const size_t produced = DecodeNext(decoder, input, room);
    output.Commit(produced);
    if (produced < room.size())
      return DecodedData{output.Take(), source.size() - input.size()};
  }
}
