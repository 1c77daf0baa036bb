#pragma once

#include <cstdint>
#include <span>

#include "codec/filters/piecewise_decoding.h"

// Piecewise decoder of ASCII85Decode data (ISO 32000-1, 7.4.3).
class Ascii85Decoder {
 public:
  // What a byte does that may not stand where it does.
  enum class OnStrayByte {
    Skip,
    // Ends the data as "~>" would, and is consumed. Only a 'z' inside a group does not: it replaces the group.
    End,
    Fail,
  };

  explicit Ascii85Decoder(OnStrayByte on_stray_byte) : on_stray_byte_(on_stray_byte) {}

  DecodeProgress Decode(std::span<const uint8_t> input, std::span<uint8_t> output);
  // For data without an end marker: the next Decode then delivers an open group, unless stray bytes fail.
  void Finish();

  bool HasEnded() const { return state_ == State::Ended || state_ == State::Failed; }
  bool HasFailed() const { return state_ == State::Failed; }

 private:
  enum class State { Data, AfterTilde, Ended, Failed };

  void AcceptData(uint8_t character);
  // Returns whether the character belongs to the end marker.
  bool AcceptAfterTilde(uint8_t character);
  void CloseGroup();

  const OnStrayByte on_stray_byte_;
  State state_ = State::Data;
  uint32_t group_ = 0;
  int group_length_ = 0;
  // Decoded bytes that wait for room, first byte on top.
  uint32_t pending_ = 0;
  int pending_count_ = 0;
};
