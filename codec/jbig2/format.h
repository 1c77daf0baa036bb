#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// What the decoder and the encoders both know of ITU-T T.88.
namespace jbig2 {

// D.4. The ID is followed by the flags and, unless they say otherwise, the number of pages.
inline constexpr std::array<uint8_t, 8> kFileId = {0x97, 'J', 'B', '2', '\r', '\n', 0x1A, '\n'};
inline constexpr uint8_t kFileIsSequential = 0x01;
inline constexpr uint8_t kFileOmitsPageCount = 0x02;

// 7.3.
enum class SegmentType : uint8_t {
  SymbolDictionary = 0,
  IntermediateText = 4,
  ImmediateText = 6,
  LosslessText = 7,
  PatternDictionary = 16,
  IntermediateHalftone = 20,
  ImmediateHalftone = 22,
  LosslessHalftone = 23,
  IntermediateGeneric = 36,
  ImmediateGeneric = 38,
  LosslessGeneric = 39,
  IntermediateRefinement = 40,
  ImmediateRefinement = 42,
  LosslessRefinement = 43,
  PageInformation = 48,
  EndOfPage = 49,
  EndOfStripe = 50,
  EndOfFile = 51,
  Tables = 53,
};

// The most symbols that a dictionary may define or export here.
inline constexpr uint32_t kMaxSymbols = 65535;

// The bytes of each number by which the given segment refers to another (7.2.5).
constexpr int ReferredNumberSize(uint32_t segment_number) {
  return segment_number <= 256 ? 1 : segment_number <= 65536 ? 2 : 4;
}

// The `count` bits of a flags field from bit `first` up.
constexpr uint32_t Field(uint32_t flags, int first, int count = 1) {
  return flags >> first & ((1u << count) - 1);
}

}  // namespace jbig2

// The smallest k for which 2^k is at least `count`.
constexpr int Jbig2Log2Up(size_t count) {
  return count <= 1 ? 0 : static_cast<int>(std::bit_width(count - 1));
}
