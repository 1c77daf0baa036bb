#pragma once

#include <array>
#include <cstdint>

// The cubic convolution kernel with a = -1, in 256ths, at distances of 0 to 2 in steps of 1/256.
inline constexpr std::array<int16_t, 513> QxBicubicKernel = [] {
  std::array<int16_t, 513> kernel{};
  for (int k = 0; k < 512; ++k) {
    const double d = k / 256.0;
    const double value = k < 256 ? (d - 2) * d * d + 1 : ((5 - d) * d - 8) * d + 4;
    // The conversion truncates toward zero, which rounds the negative lobe a little less than to nearest.
    kernel[k] = static_cast<int16_t>(256 * value + 0.5);
  }
  return kernel;
}();

// The weights of the pixels at -1, 0, 1 and 2 for a position `fraction` 256ths past pixel 0.
constexpr std::array<int, 4> BicubicWeights(int fraction) {
  return {QxBicubicKernel[256 + fraction], QxBicubicKernel[fraction], QxBicubicKernel[256 - fraction],
          QxBicubicKernel[512 - fraction]};
}
