#pragma once

#include <cstdint>

// The blend modes of ISO 32000-1, 11.3.5.
enum class QxBlendMode : int32_t {
  Normal = 0,
  Multiply = 1,
  Screen = 2,
  Overlay = 3,
  Darken = 4,
  Lighten = 5,
  ColorDodge = 6,
  ColorBurn = 7,
  HardLight = 8,
  SoftLight = 9,
  Difference = 10,
  Exclusion = 11,
  Hue = 21,
  Saturation = 22,
  Color = 23,
  Luminosity = 24,
};

// Whether the mode works on one colour component at a time.
constexpr bool IsSeparable(QxBlendMode mode) {
  return mode < QxBlendMode::Hue;
}
