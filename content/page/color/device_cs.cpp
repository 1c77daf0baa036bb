/*
 * Converts single colours and image rows between the device colour models, with the family fixed
 * at construction selecting the branch. CMYK becomes RGB by plain arithmetic or through the
 * QxCmykToRgb functions, as UsesStandardConversion() decides. ToCMYK takes RGB through an ICC
 * transform if one can be made, else through QxRGBToCMYK. FromRGB and FromCMYK call each other for
 * a foreign family, which ends after one step because each handles its own family directly.
 */
#include "content/page/color/device_cs.h"

#include <algorithm>

#include "color/cmyk.h"

namespace {

constexpr size_t kBlack = 3;

RgbColor TableCmykToRgb(const CmykColor& cmyk) {
  RgbColor rgb;
  QxCmykToRgbF(cmyk.c, cmyk.m, cmyk.y, cmyk.k, rgb.r, rgb.g, rgb.b);
  return rgb;
}

// The row needs four source bytes and three destination bytes for each pixel.
template <class Convert>
void ForEachCmykPixel(const ImageRow& row, Convert&& convert) {
  for (size_t i = 0; i < row.pixels; ++i)
    convert(&row.src[i * 4], &row.dest[i * 3]);
}

}  // namespace

VUZE_DeviceCS::VUZE_DeviceCS(ColorFamily family)
    : VUZE_ColorSpace(family, family == ColorFamily::DeviceGray  ? 1
                              : family == ColorFamily::DeviceRGB ? 3
                                                                 : 4) {}

std::optional<ColorFamily> VUZE_DeviceCS::FamilyWithComponents(size_t count) {
  switch (count) {
    case 1:
      return ColorFamily::DeviceGray;
    case 3:
      return ColorFamily::DeviceRGB;
    case 4:
      return ColorFamily::DeviceCMYK;
    default:
      return std::nullopt;
  }
}

ComponentInfo VUZE_DeviceCS::GetDefaultComponent(size_t index) const {
  // Only CMYK has an index 3, so it starts with full black ink and no other; gray and RGB start at
  // 0, which is black too.
  return {index == kBlack ? 1.0f : 0.0f};
}

std::optional<RgbColor> VUZE_DeviceCS::ToRGB(std::span<const float> values, ColorIntent) {
  const auto at = [values](size_t index) { return PDF_ClampUnit(values[index]); };
  if (family() == ColorFamily::DeviceGray)
    return RgbColor{at(0), at(0), at(0)};
  if (family() == ColorFamily::DeviceRGB)
    return RgbColor{at(0), at(1), at(2)};
  if (!UsesStandardConversion())
    return TableCmykToRgb({at(0), at(1), at(2), at(kBlack)});
  // Black is added to each ink and the sum is capped: cyan 0.2 with black 0.3 gives red 0.5, and
  // cyan 0.8 with black 0.5 gives 0.
  const auto channel = [&at](size_t ink) { return 1 - std::min(1.0f, at(ink) + at(kBlack)); };
  return RgbColor{channel(0), channel(1), channel(2)};
}

std::optional<CmykColor> VUZE_DeviceCS::ToCMYK(std::span<const float> values, ColorIntent) {
  // Gray needs black ink only: 0.25 becomes k = 0.75.
  if (family() == ColorFamily::DeviceGray)
    return CmykColor{0, 0, 0, 1 - PDF_ClampUnit(values[0])};
  if (family() == ColorFamily::DeviceRGB)
    return RgbToCmyk(values);
  return CmykColor{values[0], values[1], values[2], values[kBlack]};
}

CmykColor VUZE_DeviceCS::RgbToCmyk(std::span<const float> values) {
  // The lock covers both the making of the transform and its use. As long as there is none, each
  // call tries again if default profiles exist.
  const CQX_MutexGuard guard(*this);
  if (!rgb_to_cmyk_ && HasDefaultProfiles()) {
    rgb_to_cmyk_ = IccTransform::CreateTransformFromDescs(
        {IccProfileKind::Rgb, GetDefaultProfile(IccProfileKind::Rgb)},
        {IccProfileKind::Cmyk, GetDefaultProfile(IccProfileKind::Cmyk)}, ColorIntent::Perceptual);
  }
  return rgb_to_cmyk_ ? rgb_to_cmyk_.TranslateToCmyk(values) : QxRGBToCMYK({values[0], values[1], values[2]});
}

bool VUZE_DeviceCS::FromRGB(std::span<float> values, const RgbColor& rgb) const {
  if (family() == ColorFamily::DeviceCMYK)
    return FromCMYK(values, QxRGBToCMYK(rgb));
  // Only equal channels can be stored as gray; for others the caller gets false and values stays
  // untouched.
  if (family() == ColorFamily::DeviceGray && (rgb.r != rgb.g || rgb.r != rgb.b))
    return false;
  std::copy_n(std::array{rgb.r, rgb.g, rgb.b}.begin(), component_count(), values.begin());
  return true;
}

bool VUZE_DeviceCS::FromCMYK(std::span<float> values, const CmykColor& cmyk) const {
  // Gray is refused here even for pure black ink.
  if (family() != ColorFamily::DeviceCMYK)
    return family() == ColorFamily::DeviceRGB && FromRGB(values, TableCmykToRgb(cmyk));
  std::ranges::copy(std::array{cmyk.c, cmyk.m, cmyk.y, cmyk.k}, values.begin());
  return true;
}

void VUZE_DeviceCS::ConvertImageRow(const ImageRow& row) {
  if (family() == ColorFamily::DeviceRGB)
    return QxReverseRGBRow(row.dest, row.src, row.pixels);
  if (family() == ColorFamily::DeviceCMYK)
    return ConvertCmykRow(row);
  for (size_t i = 0; i < row.pixels; ++i)
    std::fill_n(&row.dest[i * 3], 3, row.src[i]);
}

void VUZE_DeviceCS::ConvertCmykRow(const ImageRow& row) const {
  // A mask multiplies the complements of ink and black and keeps the order of the inks: 55 and 155
  // give 200 * 100 / 255 = 78. The other branches write blue first.
  if (row.is_mask) {
    ForEachCmykPixel(row, [](const uint8_t* inks, uint8_t* dest) {
      for (size_t i = 0; i < 3; ++i)
        dest[i] = static_cast<uint8_t>((255 - inks[i]) * (255 - inks[kBlack]) / 255);
    });
  } else if (UsesStandardConversion()) {
    ForEachCmykPixel(row, [](const uint8_t* inks, uint8_t* bgr) {
      for (size_t i = 0; i < 3; ++i)
        bgr[2 - i] = static_cast<uint8_t>(255 - std::min(255, inks[i] + inks[kBlack]));
    });
  } else {
    ForEachCmykPixel(row, [](const uint8_t* inks, uint8_t* bgr) {
      QxCmykToRgb(inks[0], inks[1], inks[2], inks[kBlack], bgr[2], bgr[1], bgr[0]);
    });
  }
}

void VUZE_DeviceCS::ConvertImageRowToCMYK(const ImageRow& row) {
  if (family() == ColorFamily::DeviceCMYK)
    std::copy_n(row.src.begin(), row.pixels * 4, row.dest.begin());
  else
    VUZE_ColorSpace::ConvertImageRowToCMYK(row);
}
