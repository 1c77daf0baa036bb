/*
 * Computes the blend modes that treat a colour as a whole, by moving saturation and luminosity
 * between source and backdrop. The two public pixel functions turn memory order or inks into red,
 * green, blue triples, and Blend combines the steps. Saturation is set before luminosity, because
 * setting it shifts the brightness, and setting luminosity ends by pulling components back into
 * range.
 */
#include "graphics/composite/blend.h"

namespace {

int Least(const BlendTriple& color) {
  return std::min(std::min(color[0], color[1]), color[2]);
}

int Greatest(const BlendTriple& color) {
  return std::max(std::max(color[0], color[1]), color[2]);
}

BlendTriple Blend(QxBlendMode mode, const BlendTriple& source, const BlendTriple& backdrop) {
  switch (mode) {
    case QxBlendMode::Hue:
      return QxBlendSetLum(QxBlendSetSat(source, QxBlendSat(backdrop)), QxBlendLum(backdrop));
    case QxBlendMode::Saturation:
      return QxBlendSetLum(QxBlendSetSat(backdrop, QxBlendSat(source)), QxBlendLum(backdrop));
    case QxBlendMode::Luminosity:
      return QxBlendSetLum(backdrop, QxBlendLum(source));
    default:
      return QxBlendSetLum(source, QxBlendLum(backdrop));
  }
}

}  // namespace

int QxBlendLum(const BlendTriple& color) {
  return GrayOf(color[0], color[1], color[2]);
}

int QxBlendSat(const BlendTriple& color) {
  return Greatest(color) - Least(color);
}

// Scales the components towards the luminosity until the one out of range meets its bound: at
// luminosity 100, a least value of -50 becomes 100 - 150 * 100 / 150 = 0. The inequality tests
// keep the divisors from being zero. Triples from QxBlendSetLum span at most 255 here, so they
// cannot break both bounds at once.
BlendTriple QxBlendClipColor(BlendTriple color) {
  const int luminosity = QxBlendLum(color);
  const int least = Least(color);
  const int greatest = Greatest(color);
  if (least < 0 && least != luminosity) {
    for (int& value : color)
      value = luminosity + (value - luminosity) * luminosity / (luminosity - least);
  }
  if (greatest > 255 && greatest != luminosity) {
    for (int& value : color)
      value = luminosity + (value - luminosity) * (255 - luminosity) / (greatest - luminosity);
  }
  return color;
}

BlendTriple QxBlendSetLum(BlendTriple color, int luminosity) {
  const int shift = luminosity - QxBlendLum(color);
  for (int& value : color)
    value += shift;
  return QxBlendClipColor(color);
}

// Stretches the components so that the least is 0 and the greatest equals the saturation: 50, 100,
// 200 at saturation 75 become 0, 25, 75. A gray has no range to stretch and turns to zeros.
BlendTriple QxBlendSetSat(BlendTriple color, int saturation) {
  const int least = Least(color);
  const int range = QxBlendSat(color);
  for (int& value : color)
    value = range ? (value - least) * saturation / range : 0;
  return color;
}

PixelBytes QxBlendNonSeparable(QxBlendMode mode, const uint8_t* source, const uint8_t* backdrop) {
  const auto [r, g, b] = Blend(mode, {source[2], source[1], source[0]}, {backdrop[2], backdrop[1], backdrop[0]});
  // The fourth byte is left out and so becomes 0.
  return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
}

// Inks are subtractive, so the first three are inverted for blending and inverted back. Black
// takes no part: it comes from the source for Luminosity and from the backdrop otherwise.
PixelBytes QxBlendNonSeparableCmyk(QxBlendMode mode, const uint8_t* source, const uint8_t* backdrop) {
  const auto light = [](const uint8_t* ink) { return BlendTriple{255 - ink[0], 255 - ink[1], 255 - ink[2]}; };
  const auto [r, g, b] = Blend(mode, light(source), light(backdrop));
  return {static_cast<uint8_t>(255 - r), static_cast<uint8_t>(255 - g), static_cast<uint8_t>(255 - b),
          mode == QxBlendMode::Luminosity ? source[3] : backdrop[3]};
}
