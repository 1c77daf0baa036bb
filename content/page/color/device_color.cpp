/*
 * Converts between XYZ, RGB and CMYK and reorders the bytes of image rows. The sRGB encoding is
 * read from a table of 1024 bytes that the first call to QxEncodeSRGB builds.
 */
#include "content/page/color/device_color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kCurveSteps = 1023;
// The curve is steep near black; above this step a quarter of the resolution is enough.
constexpr int kFirstCoarseStep = 192;

std::array<uint8_t, kCurveSteps + 1> MakeSrgbCurve() {
  std::array<uint8_t, kCurveSteps + 1> curve{};
  for (int step = 0; step <= kCurveSteps; ++step) {
    // From step 192 on, four neighbouring steps share one value: 0.5 gives step 511, 511 / 4 =
    // 127, and 127 / 255 encodes to 187.
    const double linear = step < kFirstCoarseStep ? double(step) / kCurveSteps : (step / 4) / 255.0;
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    curve[step] = static_cast<uint8_t>(std::lround(255 * encoded));
  }
  return curve;
}

}  // namespace

float QxEncodeSRGB(float linear) {
  static const auto curve = MakeSrgbCurve();
  return curve[static_cast<int>(PDF_ClampUnit(linear) * kCurveSteps)] / 255.0f;
}

RgbColor QxXYZToSRGB(const Vector3& xyz) {
  const auto [x, y, z] = xyz;
  return {QxEncodeSRGB(3.241f * x - 1.5374f * y - 0.4986f * z), QxEncodeSRGB(-0.9692f * x + 1.876f * y + 0.0416f * z),
          QxEncodeSRGB(0.0556f * x - 0.204f * y + 1.057f * z)};
}

CmykColor QxRGBToCMYK(const RgbColor& rgb) {
  const float k = 1 - std::max({rgb.r, rgb.g, rgb.b});
  // Black would divide by zero below. For other colours, (0.5, 0.25, 0) has k = 0.5 and the inks
  // 0, 0.5 and 1.
  if (k == 1)
    return {0, 0, 0, 1};
  const auto ink = [k](float channel) { return (1 - channel - k) / (1 - k); };
  return {ink(rgb.r), ink(rgb.g), ink(rgb.b), k};
}

void QxReverseRGBRow(std::span<uint8_t> dest, std::span<const uint8_t> src, size_t pixels) {
  for (size_t i = 0; i < pixels * 3; i += 3) {
    // Kept because writing dest[i] overwrites src[i] when the row is converted in place.
    const uint8_t first = src[i];
    dest[i] = src[i + 2];
    dest[i + 1] = src[i + 1];
    dest[i + 2] = first;
  }
}
