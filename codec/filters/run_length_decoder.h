#pragma once

#include <cstdint>
#include <span>

#include "codec/filters/piecewise_decoding.h"

// Piecewise decoder of RunLengthDecode data (ISO 32000-1, 7.4.5).
class RunLengthDecoder {
 public:
  static constexpr uint8_t kEndOfData = 128;
  static constexpr size_t kMaxRun = 128;
  // A length byte n above kEndOfData repeats the next byte kRepeatBase - n times.
  static constexpr size_t kRepeatBase = 257;

  // The sum of the runs that the length bytes announce, whether or not the data holds the last run whole.
  static uint64_t AnnouncedSize(std::span<const uint8_t> data);

  DecodeProgress Decode(std::span<const uint8_t> input, std::span<uint8_t> output);
  bool HasEnded() const { return state_ == State::Ended; }

 private:
  enum class State { LengthByte, Literal, RepeatedByte, Repeat, Ended };

  void StartRun(uint8_t length_byte);

  State state_ = State::LengthByte;
  size_t remaining_ = 0;
  uint8_t repeated_ = 0;
};
