#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/filters/piecewise_decoding.h"

// Piecewise decoder of ASCIIHexDecode data (ISO 32000-1, 7.4.2).
class AsciiHexDecoder {
 public:
  // What a byte does that is neither a digit, white space nor the end marker.
  enum class OnStrayByte { Skip, End };

  explicit AsciiHexDecoder(OnStrayByte on_stray_byte) : on_stray_byte_(on_stray_byte) {}

  DecodeProgress Decode(std::span<const uint8_t> input, std::span<uint8_t> output);
  // For data without an end marker: the next Decode then delivers a lone last digit, padded with 0.
  void Finish() { ended_ = true; }

  bool HasEnded() const { return ended_; }

 private:
  OnStrayByte on_stray_byte_;
  bool ended_ = false;
  std::optional<uint8_t> high_half_;
};
