/*
 * Expands run-length data in pieces, with input and output spans of any size. StartRun() turns a
 * length byte into a state and a count, which Decode() works off by copying or repeating. Both
 * live in members, so a run cut off by either span goes on in the next call.
 */
#include "codec/filters/run_length_decoder.h"

#include <algorithm>

namespace {

bool IsLiteral(uint8_t length_byte) {
  return length_byte < RunLengthDecoder::kEndOfData;
}

size_t RunSize(uint8_t length_byte) {
  return IsLiteral(length_byte) ? length_byte + 1 : RunLengthDecoder::kRepeatBase - length_byte;
}

}  // namespace

uint64_t RunLengthDecoder::AnnouncedSize(std::span<const uint8_t> data) {
  uint64_t total = 0;
  // The bytes 2, a, b, c, 254, x announce 3 + (257 - 254) = 6.
  for (size_t i = 0; i < data.size() && data[i] != kEndOfData;) {
    const size_t run = RunSize(data[i]);
    total += run;
    i += 1 + (IsLiteral(data[i]) ? run : 1);
  }
  return total;
}

void RunLengthDecoder::StartRun(uint8_t length_byte) {
  remaining_ = RunSize(length_byte);
  if (length_byte == kEndOfData)
    state_ = State::Ended;
  else
    state_ = IsLiteral(length_byte) ? State::Literal : State::RepeatedByte;
}

DecodeProgress RunLengthDecoder::Decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t consumed = 0;
  size_t produced = 0;
  // A repeat needs no more input once its byte is held, so it can go on with an empty input.
  while (state_ != State::Ended && (state_ == State::Repeat || consumed < input.size())) {
    if (state_ == State::LengthByte) {
      StartRun(input[consumed++]);
      continue;
    }
    if (state_ == State::RepeatedByte) {
      repeated_ = input[consumed++];
      state_ = State::Repeat;
    }
    if (produced == output.size())
      break;
    size_t count = std::min(remaining_, output.size() - produced);
    if (state_ == State::Literal) {
      count = std::min(count, input.size() - consumed);
      std::copy_n(&input[consumed], count, &output[produced]);
      consumed += count;
    } else {
      std::fill_n(&output[produced], count, repeated_);
    }
    produced += count;
    remaining_ -= count;
    if (remaining_ == 0)
      state_ = State::LengthByte;
  }
  return {consumed, produced};
}
