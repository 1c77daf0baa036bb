/*
 * Decodes base-85 text piece by piece, whatever the sizes of input and output. Digits gather in
 * group_; a closed group moves to pending_, which Decode empties before it takes more input, so no
 * group overwrites another. After Finish, one more Decode may be needed to fetch the last bytes.
 */
#include "codec/filters/ascii85_decoder.h"

#include "codec/filters/ascii85.h"
#include "codec/filters/white_space.h"

using namespace ascii85;

DecodeProgress Ascii85Decoder::Decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  size_t consumed = 0;
  size_t produced = 0;
  for (;;) {
    for (; pending_count_ > 0 && produced < output.size(); --pending_count_, pending_ <<= 8)
      output[produced++] = static_cast<uint8_t>(pending_ >> 24);
    if (pending_count_ > 0 || HasEnded() || consumed == input.size())
      return {consumed, produced};
    if (state_ == State::Data)
      AcceptData(input[consumed++]);
    else if (AcceptAfterTilde(input[consumed]))
      ++consumed;
  }
}

void Ascii85Decoder::Finish() {
  if (HasEnded())
    return;
  // Under Fail, digits left without an end mark are dropped.
  if (on_stray_byte_ != OnStrayByte::Fail)
    CloseGroup();
  state_ = State::Ended;
}

void Ascii85Decoder::AcceptData(uint8_t character) {
  if (character >= kFirstDigit && character <= kLastDigit) {
    group_ = group_ * kBase + (character - kFirstDigit);
    if (++group_length_ == kGroupDigits)
      CloseGroup();
  } else if (character == kZeroGroup && (group_length_ == 0 || on_stray_byte_ == OnStrayByte::End)) {
    // Under End a 'z' may also come inside a group, whose digits so far are then lost.
    group_ = 0;
    group_length_ = kGroupDigits;
    CloseGroup();
  } else if (IsFilterWhiteSpace(character)) {
    return;
  } else if (character == '~' || on_stray_byte_ == OnStrayByte::End) {
    CloseGroup();
    state_ = State::AfterTilde;
  } else if (on_stray_byte_ == OnStrayByte::Fail) {
    state_ = State::Failed;
  }
}

bool Ascii85Decoder::AcceptAfterTilde(uint8_t character) {
  if (character == '>' || on_stray_byte_ == OnStrayByte::End) {
    state_ = State::Ended;
    // Any other byte ends the data too but is not counted as consumed.
    return character == '>';
  }
  if (on_stray_byte_ == OnStrayByte::Fail && !IsFilterWhiteSpace(character))
    state_ = State::Failed;
  return true;
}

// A group of n digits gives n - 1 bytes, so a lone digit gives none. Missing digits count as 'u',
// the highest: "@/" becomes 1627431249, whose top byte is 0x61.
void Ascii85Decoder::CloseGroup() {
  if (group_length_ == 0)
    return;
  pending_count_ = group_length_ - 1;
  for (; group_length_ < kGroupDigits; ++group_length_)
    group_ = group_ * kBase + (kLastDigit - kFirstDigit);
  pending_ = group_;
  group_ = 0;
  group_length_ = 0;
}
