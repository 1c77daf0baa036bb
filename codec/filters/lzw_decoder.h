#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codec/filters/piecewise_decoding.h"

// Piecewise decoder of LZWDecode data (ISO 32000-1, 7.4.4).
class LzwDecoder {
 public:
  explicit LzwDecoder(bool early_change);

  DecodeProgress Decode(std::span<const uint8_t> input, std::span<uint8_t> output);

  // True after the end-of-data code, and after a code that the table cannot explain.
  bool HasEnded() const { return ended_; }
  // True when the data ended because it opened with a table code, where only a literal can stand.
  bool HasFailed() const { return failed_; }

 private:
  static constexpr uint32_t kClearCode = 256;
  static constexpr uint32_t kEndCode = 257;
  static constexpr uint32_t kFirstTableCode = 258;
  static constexpr uint32_t kCodeCount = 4096;
  static constexpr uint32_t kNoCode = UINT32_MAX;

  // The string of `prefix` followed by `last`.
  struct Entry {
    uint16_t prefix;
    uint16_t length;
    uint8_t first;
    uint8_t last;
  };

  void Clear();
  // Updates the table for a code; returns the code of the string to write, or kNoCode.
  uint32_t Accept(uint32_t code);
  void AddEntry(uint8_t last);
  void Expand(uint32_t code, uint8_t* destination) const;
  size_t DrainPending(std::span<uint8_t> output);

  const uint32_t early_change_;
  uint32_t bits_ = 0;
  uint32_t bit_count_ = 0;
  uint32_t code_width_;
  uint32_t next_code_;
  uint32_t previous_code_;
  bool ended_ = false;
  bool failed_ = false;
  std::array<Entry, kCodeCount> table_{};
  // A string that did not fit into the caller's output.
  std::array<uint8_t, kCodeCount> pending_;
  size_t pending_start_ = 0;
  size_t pending_end_ = 0;
};
