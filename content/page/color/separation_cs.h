#pragma once

#include <memory>

#include "content/page/color/color_space.h"

// ISO 32000-1, 8.6.6.4. The alternate space and the tint transform may both be missing.
class VUZE_SeparationCS final : public VUZE_ColorSpace {
 public:
  enum class Mode : uint32_t { None = 0, All = 1, Colorant = 2 };

  VUZE_SeparationCS() : VUZE_ColorSpace(ColorFamily::Separation, 1) {}

  Mode mode() const { return mode_; }
  // The components of a tint in underlying_space(); nothing when there is no such space.
  std::optional<Components> ToAlternate(float tint);

  ComponentInfo GetDefaultComponent(size_t) const override { return {1}; }
  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  std::span<const CQX_ByteString> ColorantNames() const override { return {&name_, 1}; }

 private:
  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) override;

  Mode mode_ = Mode::Colorant;
  CQX_ByteString name_;
  std::unique_ptr<VUZE_Function> tint_transform_;
};
