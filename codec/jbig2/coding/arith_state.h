#pragma once

#include <array>
#include <cstdint>

// The adaptive state of one coding context: a row of Table E.1 (T.88) times two, plus the more probable symbol.
// Contexts start at zero. It is an enumeration so that storing one is not taken to change any other memory.
enum class JBig2ArithCtx : uint8_t {};

namespace jbig2 {

// The interval register is renormalised until it has this bit.
inline constexpr uint32_t kIntervalTopBit = 0x8000;

struct ArithState {
  uint16_t qe;
  JBig2ArithCtx after_mps;
  JBig2ArithCtx after_lps;
};

inline constexpr auto kArithStates = [] {
  struct Row {
    uint16_t qe;
    int next_mps;
    int next_lps;
    int switches = 0;
  };
  constexpr Row kRows[] = {
      {0x5601, 1, 1, 1}, {0x3401, 2, 6},   {0x1801, 3, 9},      {0x0AC1, 4, 12},  {0x0521, 5, 29},  {0x0221, 38, 33},
      {0x5601, 7, 6, 1}, {0x5401, 8, 14},  {0x4801, 9, 14},     {0x3801, 10, 14}, {0x3001, 11, 17}, {0x2401, 12, 18},
      {0x1C01, 13, 20},  {0x1601, 29, 21}, {0x5601, 15, 14, 1}, {0x5401, 16, 14}, {0x5101, 17, 15}, {0x4801, 18, 16},
      {0x3801, 19, 17},  {0x3401, 20, 18}, {0x3001, 21, 19},    {0x2801, 22, 19}, {0x2401, 23, 20}, {0x2201, 24, 21},
      {0x1C01, 25, 22},  {0x1801, 26, 23}, {0x1601, 27, 24},    {0x1401, 28, 25}, {0x1201, 29, 26}, {0x1101, 30, 27},
      {0x0AC1, 31, 28},  {0x09C1, 32, 29}, {0x08A1, 33, 30},    {0x0521, 34, 31}, {0x0441, 35, 32}, {0x02A1, 36, 33},
      {0x0221, 37, 34},  {0x0141, 38, 35}, {0x0111, 39, 36},    {0x0085, 40, 37}, {0x0049, 41, 38}, {0x0025, 42, 39},
      {0x0015, 43, 40},  {0x0009, 44, 41}, {0x0005, 45, 42},    {0x0001, 45, 43}, {0x5601, 46, 46},
  };
  std::array<ArithState, 2 * std::size(kRows)> states{};
  for (size_t i = 0; i < states.size(); ++i) {
    const Row& row = kRows[i / 2];
    const int mps = static_cast<int>(i % 2);
    states[i] = {row.qe, JBig2ArithCtx(2 * row.next_mps + mps), JBig2ArithCtx(2 * row.next_lps + (mps ^ row.switches))};
  }
  return states;
}();

constexpr const ArithState& StateOf(JBig2ArithCtx context) {
  return kArithStates[static_cast<uint8_t>(context)];
}

constexpr uint32_t MpsOf(JBig2ArithCtx context) {
  return static_cast<uint32_t>(context) & 1;
}

// Table A.1: after its sign, an integer has as many 1 bits as its range's index, a 0 unless that is the last, and its
// distance from the range's start.
struct IntegerRange {
  int bits;
  uint32_t start;
};
inline constexpr std::array<IntegerRange, 6> kIntegerRanges = {
    {{2, 0}, {4, 4}, {6, 20}, {8, 84}, {12, 340}, {32, 4436}}};

using IntegerContexts = std::array<JBig2ArithCtx, 512>;

// The context of an integer's next bit (A.2); that of its first is 1.
constexpr uint32_t NextIntegerContext(uint32_t previous, uint32_t bit) {
  const uint32_t next = previous << 1 | bit;
  return previous < 256 ? next : (next & 511) | 256;
}

}  // namespace jbig2
