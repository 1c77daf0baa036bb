#pragma once

#include <vector>

#include "content/page/color/color_space.h"
#include "content/page/color/icc_profile_record.h"
#include "core/memory/heap_array.h"

class VUZE_Stream;

// ISO 32000-1, 8.6.5.5. It has an underlying space only when the profile gives no transform.
class VUZE_ICCBasedCS final : public VUZE_ColorSpace {
 public:
  VUZE_ICCBasedCS() : VUZE_ColorSpace(ColorFamily::ICCBased, 0) {}

  VUZE_Stream& profile_stream() const { return *profile_stream_; }
  // Whether rows that go through the lookup grid are interpolated between its points; on by default.
  void set_interpolate(bool on) { interpolate_ = on; }

  bool IsSRGBLike() const override { return profile_->is_stock_srgb(); }
  bool IsCMYKLike() const override { return profile_->is_stock_swop(); }
  ComponentInfo GetDefaultComponent(size_t index) const override { return {0, ranges_[index]}; }
  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  void ConvertImageRow(const ImageRow& row) override;
  void ConvertImageRowToCMYK(const ImageRow& row) override;

 private:
  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) override;
  void LoadAlternate();
  std::array<float, 4> Clamped(std::span<const float> values) const;
  const IccTransform& CmykTransform();
  bool GridPays(const ImageRow& row) const;
  bool BuildGrid();
  void ConvertRowThroughGrid(const ImageRow& row) const;

  VUZE_Stream* profile_stream_ = nullptr;
  ResourceRef<VUZE_IccProfileRecord> profile_;
  std::vector<ValueRange> ranges_;
  std::optional<IccTransform> to_cmyk_;  // Nothing until tried; empty when that failed.
  HeapBytes grid_;
  bool interpolate_ = true;
};
