#pragma once

#include "content/page/color/color_space.h"

// ISO 32000-1, 8.6.6.3.
class VUZE_IndexedCS final : public VUZE_ColorSpace {
 public:
  VUZE_IndexedCS() : VUZE_ColorSpace(ColorFamily::Indexed, 1) {}

  int max_index() const { return max_index_; }
  // The entry that a colour value selects. From PDF 2.0 on it is rounded and clamped; before, it is truncated and
  // one outside the palette selects nothing.
  std::optional<int> PaletteIndex(float value) const;

  ComponentInfo GetDefaultComponent(size_t) const override { return {0, {0, static_cast<float>(max_index_)}}; }
  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  void SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const override;
  bool LookupComponents(int index, std::span<float> values) const override;

 private:
  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) override;
  std::optional<Components> ToBase(float value) const;

  int max_index_ = 0;
  CQX_ByteString table_;
};
