#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "codec/jbig2/image.h"

// The context templates of generic regions (T.88, 6.2.5.3). With the adaptive pixels at their nominal positions, each
// is a run of pixels from each of three rows, and a context is those runs one after the other, top row first.
namespace jbig2 {

struct PixelOffset {
  int x = 0;
  int y = 0;
  bool operator==(const PixelOffset&) const = default;
};

// The extended form of template 0 has this many adaptive pixels; the others use the first four, or the first one.
using AdaptivePixels = std::array<PixelOffset, 12>;

struct RowRun {
  int first_x;
  int count;
};

struct GenericTemplate {
  constexpr size_t ContextCount() const { return size_t{1} << (rows[0].count + rows[1].count + rows[2].count); }
  constexpr std::span<const PixelOffset> NominalPixels() const { return std::span(nominal).first(adaptive_count); }

  // The bit of the context that holds the pixel at a nominal position.
  constexpr int BitOf(PixelOffset pixel) const {
    int end = 0;
    for (int up = 0; up <= -pixel.y; ++up)
      end += rows[up].count;
    return end - 1 - (pixel.x - rows[-pixel.y].first_x);
  }

  // The current row, the one above it, and the one above that.
  std::array<RowRun, 3> rows;
  // The context of the bit that tells whether a row repeats the one above (6.2.5.7).
  uint32_t typical_context;
  size_t adaptive_count;
  AdaptivePixels nominal;
};

inline constexpr std::array<GenericTemplate, 4> kGenericTemplates = {{
    {{{{-4, 4}, {-3, 7}, {-2, 5}}}, 0x9B25, 4, {{{3, -1}, {-3, -1}, {2, -2}, {-2, -2}}}},
    {{{{-3, 3}, {-2, 6}, {-1, 4}}}, 0x0795, 1, {{{3, -1}}}},
    {{{{-2, 2}, {-2, 5}, {-1, 3}}}, 0x00E5, 1, {{{2, -1}}}},
    {{{{-4, 4}, {-3, 6}, {0, 0}}}, 0x0195, 1, {{{2, -1}}}},
}};

// Template 0 with EXTTEMPLATE: the same pixels, of which more can be moved.
inline constexpr GenericTemplate kExtendedTemplate = {
    kGenericTemplates[0].rows,
    kGenericTemplates[0].typical_context,
    12,
    {{{-2, 0}, {0, -2}, {-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {-3, 0}, {-4, 0}, {2, -2}, {3, -1}, {-2, -2}, {-3, -1}}}};

// The nominal context of one pixel after another along a row.
template <int kTemplate>
class GenericNeighbourhood {
 public:
  // How many pixels one Load serves.
  static constexpr int kStretch = 32;

  void Load(const Jbig2Bitmap& bitmap, int x, int y) {
    above_ = PixelWindow(bitmap, x + kRows[1].first_x, y - 1);
    if constexpr (kRows[2].count > 0)
      two_above_ = PixelWindow(bitmap, x + kRows[2].first_x, y - 2);
  }

  uint32_t Context() const {
    uint64_t upper = above_ >> (64 - kRows[1].count);
    if constexpr (kRows[2].count > 0)
      upper |= two_above_ >> (64 - kRows[2].count) << kRows[1].count;
    return static_cast<uint32_t>(upper << kRows[0].count | (passed_ & ((1u << kRows[0].count) - 1)));
  }

  // With a context of 0: for how many pixels it stays 0 if they are all white. Not limited to the stretch.
  int BlankLength() const {
    return 1 + std::min(std::countl_zero(above_) - kRows[1].count, std::countl_zero(two_above_) - kRows[2].count);
  }

  // Moves past `count` pixels, all white but for the last, which is `pixel`.
  void Advance(uint32_t pixel, int count = 1) {
    above_ <<= count;
    two_above_ <<= count;
    passed_ = passed_ << count | pixel;
  }

  // The pixels passed so far, the latest in the lowest bit.
  uint64_t Passed() const { return passed_; }

 private:
  static constexpr std::array<RowRun, 3> kRows = kGenericTemplates[kTemplate].rows;

  uint64_t two_above_ = 0;
  uint64_t above_ = 0;
  uint64_t passed_ = 0;
};

}  // namespace jbig2
