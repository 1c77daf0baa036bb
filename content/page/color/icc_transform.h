#pragma once

#include <cstdint>
#include <span>

#include "color/icc_module.h"
#include "content/page/color/color_space.h"

enum class IccProfileKind { Gray, Rgb, Cmyk, Xyz };

// One end of a transform: a profile with 8-bit samples, or CIE XYZ in floats, which needs no bytes.
struct VUZE_IccProfileDesc {
  // The kind with 1, 3 or 4 components.
  static IccProfileKind KindWithComponents(size_t count);

  IccProfileKind kind = IccProfileKind::Xyz;
  std::span<const uint8_t> bytes = {};
  bool bgr = false;  // For an RGB profile.
};

// The ICC module's profiles for the device spaces. It has none unless the host names some, so every use falls back.
bool HasDefaultProfiles();
// Empty when there is none.
std::span<const uint8_t> GetDefaultProfile(IccProfileKind kind);

// Owns a transform of the ICC module. It is empty when it could not be made, as when there is no module.
class IccTransform {
 public:
  IccTransform() = default;
  // Its rows come out blue, green, red.
  static IccTransform CreateTransformToSRGB(std::span<const uint8_t> profile, size_t component_count);
  static IccTransform CreateTransformFromDescs(const VUZE_IccProfileDesc& source,
                                               const VUZE_IccProfileDesc& destination, ColorIntent intent);

  explicit operator bool() const { return bool(transform_); }

  // These need a transform that is not empty; see ICodec_IccModule for the layouts.
  void TranslateColor(std::span<const float> source, std::span<float> destination) const;
  void TranslateScanline(std::span<uint8_t> destination, std::span<const uint8_t> source, size_t pixels) const;
  CmykColor TranslateToCmyk(std::span<const float> source) const;

 private:
  explicit IccTransform(IccTransformPtr transform) : transform_(std::move(transform)) {}

  ICodec_IccModule& module() const { return *transform_.get_deleter().module; }

  IccTransformPtr transform_;
};
