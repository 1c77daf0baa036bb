/*
 * Declares the colour space whose values are device gray, RGB or CMYK themselves. Its one piece of
 * state beyond the base class is a transform that ToCMYK makes on first need, under the object's
 * lock.
 */
#pragma once

#include "content/page/color/color_space.h"
#include "content/page/color/icc_transform.h"

// DeviceGray, DeviceRGB or DeviceCMYK. The page module owns the only three.
class VUZE_DeviceCS final : public VUZE_ColorSpace {
 public:
  // A family other than gray and RGB gets four components.
  explicit VUZE_DeviceCS(ColorFamily family);

  // The device family of 1, 3 or 4 components.
  static std::optional<ColorFamily> FamilyWithComponents(size_t count);

  ComponentInfo GetDefaultComponent(size_t index) const override;
  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  bool FromRGB(std::span<float> values, const RgbColor& rgb) const override;
  bool FromCMYK(std::span<float> values, const CmykColor& cmyk) const override;
  void ConvertImageRow(const ImageRow& row) override;
  void ConvertImageRowToCMYK(const ImageRow& row) override;

 private:
  CmykColor RgbToCmyk(std::span<const float> values);
  void ConvertCmykRow(const ImageRow& row) const;

  // Stays empty while there are no default profiles.
  IccTransform rgb_to_cmyk_;
};
