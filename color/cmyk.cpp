#include "color/cmyk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

#include "color/unit_sample.h"

namespace {

constexpr int kInkCount = 4;
constexpr int kGridPoints = 9;
constexpr int kCellSize = 32;
constexpr std::array<int, kInkCount> kInkStrides = {kGridPoints * kGridPoints * kGridPoints, kGridPoints* kGridPoints,
                                                    kGridPoints, 1};

// 0xRRGGBB for each grid point; point i of an axis stands for the ink value i * kCellSize.
constexpr std::array<uint32_t, kGridPoints * kInkStrides[0]> kTable = {
#include "color/cmyk_table.inc"
};

// The last conversion, inks in the high half and colour in the low one. One word, so threads never see half of it.
std::atomic<uint64_t> last_conversion = kTable[0];

// Starts at the nearest grid point and follows the slope to its neighbour along each axis.
uint32_t Interpolate(const std::array<int, kInkCount>& inks) {
  int nearest = 0;
  std::array<int, kInkCount> offsets;
  for (int i = 0; i < kInkCount; ++i) {
    const int point = (inks[i] + kCellSize / 2) / kCellSize;
    nearest += point * kInkStrides[i];
    offsets[i] = inks[i] - point * kCellSize;
  }
  uint32_t rgb = 0;
  for (const int shift : {16, 8, 0}) {
    const auto channel = [shift](int index) { return static_cast<int>(kTable[index] >> shift & 0xFF); };
    const int base = channel(nearest);
    int sum = base * kCellSize;
    for (int i = 0; i < kInkCount; ++i) {
      const int neighbour = nearest + (offsets[i] < 0 ? -kInkStrides[i] : kInkStrides[i]);
      sum += (channel(neighbour) - base) * std::abs(offsets[i]);
    }
    rgb |= std::clamp(sum / kCellSize, 0, 255) << shift;
  }
  return rgb;
}

}  // namespace

void QxCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
  const uint64_t key = uint32_t{c} << 24 | m << 16 | y << 8 | k;
  uint64_t conversion = last_conversion.load(std::memory_order_relaxed);
  if (conversion >> 32 != key) {
    conversion = key << 32 | Interpolate({c, m, y, k});
    last_conversion.store(conversion, std::memory_order_relaxed);
  }
  r = static_cast<uint8_t>(conversion >> 16);
  g = static_cast<uint8_t>(conversion >> 8);
  b = static_cast<uint8_t>(conversion);
}

void QxCmykToRgbF(float c, float m, float y, float k, float& r, float& g, float& b) {
  constexpr auto kToByte = UnitToSample<uint8_t>;
  uint8_t red, green, blue;
  QxCmykToRgb(kToByte(c), kToByte(m), kToByte(y), kToByte(k), red, green, blue);
  r = SampleToUnit(red);
  g = SampleToUnit(green);
  b = SampleToUnit(blue);
}
