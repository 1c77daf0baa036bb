#pragma once

#include <cstdint>
#include <span>

#include "core/geometry/matrix3x3.h"

// Channels in 0..1.
struct RgbColor {
  bool operator==(const RgbColor&) const = default;

  float r = 0;
  float g = 0;
  float b = 0;
};

struct CmykColor {
  bool operator==(const CmykColor&) const = default;

  float c = 0;
  float m = 0;
  float y = 0;
  float k = 0;
};

// NaN gives 0.
constexpr float PDF_ClampUnit(float value) {
  return value > 0 ? (value < 1 ? value : 1) : 0;
}

// The sRGB transfer curve (IEC 61966-2-1), at 8-bit precision.
float QxEncodeSRGB(float linear);
// The colour is taken as relative to D65.
RgbColor QxXYZToSRGB(const Vector3& xyz);
// With full black generation and undercolour removal.
CmykColor QxRGBToCMYK(const RgbColor& rgb);
constexpr float GrayOf(const RgbColor& rgb) {
  return 0.3f * rgb.r + 0.59f * rgb.g + 0.11f * rgb.b;
}

// Swaps the first and third byte of each pixel; `dest` may be `src`.
void QxReverseRGBRow(std::span<uint8_t> dest, std::span<const uint8_t> src, size_t pixels);
