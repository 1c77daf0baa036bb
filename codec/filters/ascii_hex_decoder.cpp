/*
 * Joins pairs of hex digits into bytes and keeps an unpaired digit in high_half_ between calls, so
 * input and output may be split anywhere.
 */
#include "codec/filters/ascii_hex_decoder.h"

#include "codec/filters/white_space.h"
#include "core/text/ascii.h"

DecodeProgress AsciiHexDecoder::Decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t consumed = 0;
  size_t produced = 0;
  while (!ended_ && consumed < input.size() && produced < output.size()) {
    const uint8_t character = input[consumed++];
    const int digit = HexDigitValue(character);
    if (digit < 0) {
      ended_ = character == '>' || (on_stray_byte_ == OnStrayByte::End && !IsFilterWhiteSpace(character));
    } else if (high_half_) {
      output[produced++] = static_cast<uint8_t>(*high_half_ | digit);
      high_half_.reset();
    } else {
      high_half_ = static_cast<uint8_t>(digit << 4);
    }
  }
  // A lone last digit is the high half: "7>" gives 0x70. After Finish() the loop is skipped and
  // only this step runs.
  if (ended_ && high_half_ && produced < output.size()) {
    output[produced++] = *high_half_;
    high_half_.reset();
  }
  return {consumed, produced};
}
