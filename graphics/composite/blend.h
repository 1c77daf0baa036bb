#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/packed_color.h"

// The blend functions of ISO 32000-1, 11.3.5, on components from 0 to 255. Every division truncates.

// The function D of the soft-light mode.
inline constexpr std::array<uint8_t, 256> QxSoftLightTable = [] {
  std::array<uint8_t, 256> table{};
  int root = 0;
  for (int i = 0; i < 256; ++i) {
    while (root * (root + 1) < 255 * i)
      ++root;
    table[i] = static_cast<uint8_t>(i < 64 ? ((16 * i - 3060) * i + 260100) * i / 65025 : root);
  }
  // The polynomial falls just short of a whole number here; existing renderings have it rounded up.
  table[16] = 53;
  table[49] = 112;
  return table;
}();

// Normal and unknown modes give the source.
constexpr int QxBlendSeparable(QxBlendMode mode, int backdrop, int source) {
  const auto hard_light = [](int b, int s) { return s < 128 ? Scale255(b, 2 * s) : UniteAlpha(b, 2 * s - 255); };
  const int b = backdrop;
  const int s = source;
  switch (mode) {
    case QxBlendMode::Multiply:
      return Scale255(b, s);
    case QxBlendMode::Screen:
      return UniteAlpha(b, s);
    case QxBlendMode::Overlay:
      return hard_light(s, b);
    case QxBlendMode::Darken:
      return std::min(b, s);
    case QxBlendMode::Lighten:
      return std::max(b, s);
    case QxBlendMode::ColorDodge:
      return b == 0 ? 0 : b < 255 - s ? b * 255 / (255 - s) : 255;
    case QxBlendMode::ColorBurn:
      return b == 255 ? 255 : 255 - b < s ? 255 - (255 - b) * 255 / s : 0;
    case QxBlendMode::HardLight:
      return hard_light(b, s);
    case QxBlendMode::SoftLight:
      return s < 128 ? b - Scale255(255 - 2 * s, 255 - b, b) : b + (QxSoftLightTable[b] - b) * (2 * s - 255) / 255;
    case QxBlendMode::Difference:
      return std::max(b, s) - std::min(b, s);
    case QxBlendMode::Exclusion:
      return b + s - 2 * b * s / 255;
    default:
      return s;
  }
}

// Red, green, blue; values may leave the range between the steps.
using BlendTriple = std::array<int, 3>;

int QxBlendLum(const BlendTriple& color);
int QxBlendSat(const BlendTriple& color);
BlendTriple QxBlendClipColor(BlendTriple color);
BlendTriple QxBlendSetLum(BlendTriple color, int luminosity);
BlendTriple QxBlendSetSat(BlendTriple color, int saturation);

// On pixels in memory order: blue, green, red, or C, M, Y, K. Unknown modes act as Color.
PixelBytes QxBlendNonSeparable(QxBlendMode mode, const uint8_t* source, const uint8_t* backdrop);
PixelBytes QxBlendNonSeparableCmyk(QxBlendMode mode, const uint8_t* source, const uint8_t* backdrop);
