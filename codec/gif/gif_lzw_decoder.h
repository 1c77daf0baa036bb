#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The LZW of GIF89a, appendix F, which unlike that of PDF packs codes from the low bit and has roots of 2 to 8 bits.
class CCodec_GifLzwDecoder {
 public:
  enum class Result { EndCode, InputUsedUp, OutputFull, Error };

  static constexpr int kMinRootBits = 2;
  static constexpr int kMaxRootBits = 8;

  void Reset(int root_bits);
  // Shortens both spans by what it has used.
  Result Decode(std::span<const uint8_t>& input, std::span<uint8_t>& output);

 private:
  static constexpr int kMaxCodeBits = 12;
  static constexpr uint16_t kTableSize = 1 << kMaxCodeBits;
  static constexpr uint16_t kNoCode = UINT16_MAX;

  struct Entry {
    uint16_t prefix;
    uint8_t suffix;
  };

  uint16_t ClearCode() const { return static_cast<uint16_t>(1 << root_bits_); }
  uint16_t EndCode() const { return ClearCode() + 1; }
  void ClearTable();
  [[nodiscard]] bool Expand(uint16_t code);
  void AddEntry();
  void StackString(uint16_t code);

  int root_bits_ = kMinRootBits;
  int code_bits_ = 0;
  uint16_t next_code_ = 0;
  uint16_t previous_code_ = kNoCode;
  // Of the string that was stacked last.
  uint8_t first_byte_ = 0;
  uint32_t bits_ = 0;
  int bit_count_ = 0;
  // A prefix is always a lower code, so no string is longer than the table.
  std::array<Entry, kTableSize> table_{};
  std::array<uint8_t, kTableSize> stack_{};
  size_t stack_size_ = 0;
};
