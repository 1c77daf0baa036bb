#pragma once

#include "content/page/color/color_space.h"

// ISO 32000-1, 8.6.6.2. Only a space for uncoloured patterns has a base, and only that converts colours.
class VUZE_PatternCS final : public VUZE_ColorSpace {
 public:
  VUZE_PatternCS() : VUZE_ColorSpace(ColorFamily::Pattern, 1) {}

  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;

 private:
  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) override;
};
