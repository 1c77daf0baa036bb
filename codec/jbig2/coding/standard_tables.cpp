/*
 * Holds the fifteen standard Huffman tables of JBIG2 as compile-time data and hands them out by
 * enum value. Each line gives a prefix length and a count of range bits, in ascending order of the
 * values covered. A definition adds the ends of the covered span and the prefix lengths of the
 * lower, upper and out-of-band lines, where 0 means that there is no such line. The build stops if
 * a table fails the completeness check.
 */
#include "codec/jbig2/coding/standard_tables.h"

#include <algorithm>

namespace jbig2 {
namespace {

// clang-format off
constexpr TableLine kB1[] = {{1, 4}, {2, 8}, {3, 16}};
constexpr TableLine kB2[] = {{1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}};
constexpr TableLine kB3[] = {{8, 8}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}};
// The same lines as kB2, but the definition starts them at 1 and has no out-of-band code, so the
// upper prefix needs 5 bits instead of 6.
constexpr TableLine kB4[] = {{1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}};
constexpr TableLine kB5[] = {{7, 8}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 6}};
constexpr TableLine kB6[] = {{5, 10}, {4, 9}, {4, 8}, {4, 7}, {5, 6}, {5, 5}, {4, 5}, {2, 7}, {3, 7}, {3, 8}, {4, 9},
                             {4, 10}};
constexpr TableLine kB7[] = {{4, 9}, {3, 8}, {4, 7}, {5, 6}, {5, 5}, {4, 5}, {4, 5}, {5, 5}, {5, 6}, {4, 7}, {3, 8},
                             {3, 9}, {3, 10}};
constexpr TableLine kB8[] = {{8, 3}, {9, 1}, {8, 1}, {9, 0}, {7, 0}, {4, 0}, {2, 1}, {5, 0}, {6, 0}, {3, 4}, {6, 1},
                             {4, 4}, {4, 5}, {5, 6}, {5, 7}, {6, 7}, {7, 8}, {6, 10}};
constexpr TableLine kB9[] = {{8, 4}, {9, 2}, {8, 2}, {9, 1}, {7, 1}, {4, 1}, {3, 1}, {3, 1}, {5, 1}, {6, 1}, {3, 5},
                             {6, 2}, {4, 5}, {4, 6}, {5, 7}, {5, 8}, {6, 8}, {7, 9}, {6, 11}};
constexpr TableLine kB10[] = {{7, 4}, {8, 0}, {7, 0}, {5, 0}, {2, 2}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {2, 6}, {5, 5},
                              {6, 5}, {6, 6}, {6, 7}, {6, 8}, {6, 9}, {6, 10}, {7, 11}};
constexpr TableLine kB11[] = {{1, 0}, {2, 1}, {4, 0}, {4, 1}, {5, 1}, {5, 2}, {6, 2}, {7, 2}, {7, 3}, {7, 4}, {7, 5},
                              {7, 6}};
constexpr TableLine kB12[] = {{1, 0}, {2, 0}, {3, 1}, {5, 0}, {5, 1}, {6, 1}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4},
                              {8, 5}};
constexpr TableLine kB13[] = {{1, 0}, {3, 0}, {4, 0}, {5, 0}, {4, 1}, {3, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5},
                              {7, 6}};
constexpr TableLine kB14[] = {{3, 0}, {3, 0}, {1, 0}, {3, 0}, {3, 0}};
constexpr TableLine kB15[] = {{7, 4}, {6, 2}, {5, 1}, {4, 0}, {3, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 4}};
// clang-format on

constexpr TableDefinition kDefinitions[kStandardTableCount] = {
    {0, 65808, kB1, 0, 3, 0},  {0, 75, kB2, 0, 6, 6},       {-256, 75, kB3, 8, 7, 6},    {1, 76, kB4, 0, 5, 0},
    {-255, 76, kB5, 7, 6, 0},  {-2048, 2048, kB6, 6, 6, 0}, {-1024, 2048, kB7, 5, 5, 0}, {-15, 1670, kB8, 9, 9, 2},
    {-31, 3339, kB9, 9, 9, 2}, {-21, 4166, kB10, 8, 8, 2},  {1, 141, kB11, 0, 7, 0},     {1, 73, kB12, 0, 8, 0},
    {1, 141, kB13, 0, 7, 0},   {-2, 3, kB14, 0, 0, 0},      {-24, 25, kB15, 7, 7, 0},
};

// A slip in a number would leave a gap between the ranges or among the codes.
constexpr bool IsComplete(const TableDefinition& table) {
  constexpr int kAllCodes = 1 << 16;
  // A prefix of n bits takes up 1/2^n of all codes. Counting in units of 1/65536 keeps this exact
  // for lengths up to 16.
  const auto share = [](int prefix_length) { return prefix_length ? kAllCodes >> prefix_length : 0; };
  int codes =
      share(table.lower_prefix_length) + share(table.upper_prefix_length) + share(table.out_of_band_prefix_length);
  int end = table.low;
  for (const TableLine& line : table.lines) {
    codes += share(line.prefix_length);
    end += 1 << line.range_length;
  }
  // For B1 the shares are 32768 + 16384 + 8192, and 8192 for the upper line, which makes 65536.
  // The ranges add 16 + 256 + 65536 to 0 and end at 65808.
  return codes == kAllCodes && end == table.high;
}
static_assert(std::ranges::all_of(kDefinitions, IsComplete));

}  // namespace

// The enum value is the index, so kDefinitions must keep the order of the enumerators.
const TableDefinition& DefinitionOf(StandardTable table) {
  return kDefinitions[static_cast<size_t>(table)];
}

}  // namespace jbig2
