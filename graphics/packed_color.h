#pragma once

#include <array>
#include <cstdint>

// Colours travel as 32-bit values: 0xAARRGGBB, or 0xCCMMYYKK. Pixels hold blue, green, red, alpha, or C, M, Y, K.

inline constexpr int kOpaque = 255;
inline constexpr uint32_t kOpaqueBlack = 0xFF000000;
inline constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// One pixel in memory order; a gray pixel uses the first byte alone.
using PixelBytes = std::array<uint8_t, 4>;

constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

constexpr uint8_t AlphaOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 24);
}

constexpr uint32_t WithAlpha(uint32_t argb, uint32_t alpha) {
  return alpha << 24 | (argb & 0xFFFFFF);
}

struct ArgbComponents {
  uint8_t a, r, g, b;
};

constexpr ArgbComponents QxSplitArgb(uint32_t argb) {
  return {AlphaOf(argb), static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}

constexpr PixelBytes ToPixel(uint32_t color, bool cmyk) {
  const ArgbComponents c = QxSplitArgb(color);
  return cmyk ? PixelBytes{c.a, c.r, c.g, c.b} : PixelBytes{c.b, c.g, c.r, c.a};
}

constexpr uint32_t FromPixel(const PixelBytes& p, bool cmyk) {
  return cmyk ? MakeArgb(p[0], p[1], p[2], p[3]) : MakeArgb(p[3], p[2], p[1], p[0]);
}

constexpr int GrayOf(int red, int green, int blue) {
  return (30 * red + 59 * green + 11 * blue) / 100;
}

constexpr uint8_t GrayOfArgb(uint32_t argb) {
  const ArgbComponents c = QxSplitArgb(argb);
  return static_cast<uint8_t>(GrayOf(c.r, c.g, c.b));
}

// The product of two fractions of 255. Like all pixel arithmetic here it truncates.
constexpr uint8_t Scale255(uint32_t value, uint32_t factor) {
  return static_cast<uint8_t>(value * factor / 255);
}

constexpr uint8_t Scale255(uint32_t value, uint32_t factor, uint32_t second_factor) {
  return static_cast<uint8_t>(value * factor * second_factor / (255 * 255));
}

// `from` at weight 0, `to` at weight 255.
constexpr uint8_t Mix255(uint32_t from, uint32_t to, uint32_t weight) {
  return static_cast<uint8_t>((from * (255 - weight) + to * weight) / 255);
}

// ISO 32000-1, 11.3.7.3: the union of two alphas.
constexpr uint8_t UniteAlpha(uint32_t backdrop, uint32_t source) {
  return static_cast<uint8_t>(backdrop + source - Scale255(backdrop, source));
}

// Says how to read the colours passed beside it. By default they are ARGB and carry their own alpha; with `cmyk` they
// are CMYK and the alphas are these.
struct AlphaFlag {
  constexpr uint8_t FillAlpha(uint32_t color) const { return cmyk ? fill_alpha : AlphaOf(color); }
  constexpr uint8_t StrokeAlpha(uint32_t color) const { return cmyk ? stroke_alpha : AlphaOf(color); }
  // Puts the alpha where FillAlpha will find it.
  constexpr void SetFillAlpha(uint32_t& color, uint8_t alpha) {
    if (cmyk)
      fill_alpha = alpha;
    else
      color = WithAlpha(color, alpha);
  }

  uint8_t fill_alpha = 0;
  bool cmyk = false;
  uint8_t stroke_alpha = 0;
  // On an 8-bit mask, a path's coverage replaces the destination instead of being added to it.
  bool write_coverage = false;
};
