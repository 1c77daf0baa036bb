#pragma once

#include <array>

#include "content/page/color/color_space.h"
#include "content/page/color/icc_transform.h"
#include "core/geometry/matrix3x3.h"

class VUZE_Dictionary;

// What CalGray, CalRGB and Lab share: a white point, and the ways from CIE XYZ to the device spaces.
class VUZE_CIEXYZ : public VUZE_ColorSpace {
 public:
  static constexpr Vector3 kD50 = {0.9642f, 1, 0.82491f};
  static constexpr Vector3 kD65 = {0.9504f, 1, 1.0889f};

  const Vector3& white_point() const { return white_point_; }

  // Relative to the space's own white point.
  virtual Vector3 ToXYZ(std::span<const float> values) const = 0;
  Vector3 AdaptToD50(const Vector3& xyz) const { return to_d50_.TransformVector(xyz); }
  Vector3 AdaptToD65(const Vector3& xyz) const { return to_d65_.TransformVector(xyz); }
  // Compresses a D50 colour into the range of a medium whose black has a lightness of 16.
  static Vector3 LiftBlackPoint(const Vector3& xyz);

  std::optional<RgbColor> ToRGB(std::span<const float> values, ColorIntent intent) override;
  std::optional<CmykColor> ToCMYK(std::span<const float> values, ColorIntent intent) override;
  float ToGray(std::span<const float> values, ColorIntent intent);
  void ConvertImageRowToGray(const ImageRow& row);

 protected:
  using VUZE_ColorSpace::VUZE_ColorSpace;

  bool LoadFromArray(VUZE_Document& document, VUZE_Array& array) final;
  virtual void LoadParameters(const VUZE_Dictionary& parameters) = 0;
  // The gray for when there is no gray output profile.
  virtual float ApproximateGray(std::span<const float> values) = 0;

  void SetWhitePoint(const Vector3& white);

 private:
  static constexpr size_t kIntentCount = 4;
  static constexpr CQX_Matrix3x3 kIdentity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  using OutputTransforms = std::array<IccTransform, kIntentCount>;

  void ComputeAdaptationMatrices();
  const IccTransform& CreateOutputTransform(IccProfileKind output, ColorIntent intent);
  bool TranslateXYZ(IccProfileKind output, std::span<const float> values, ColorIntent intent, std::span<float> out);

  Vector3 white_point_{};
  CQX_Matrix3x3 to_d50_ = kIdentity;
  CQX_Matrix3x3 to_d65_ = kIdentity;
  OutputTransforms cmyk_transforms_;
  OutputTransforms gray_transforms_;
};

// ISO 32000-1, 8.6.5.2.
class VUZE_CalGray final : public VUZE_CIEXYZ {
 public:
  VUZE_CalGray() : VUZE_CIEXYZ(ColorFamily::CalGray, 1) {}

  Vector3 ToXYZ(std::span<const float> values) const override;
  bool FromRGB(std::span<float> values, const RgbColor& rgb) const override;

 private:
  void LoadParameters(const VUZE_Dictionary& parameters) override;
  float ApproximateGray(std::span<const float> values) override { return values[0]; }

  float gamma_ = 1;
};

// ISO 32000-1, 8.6.5.3.
class VUZE_CalRGB final : public VUZE_CIEXYZ {
 public:
  VUZE_CalRGB() : VUZE_CIEXYZ(ColorFamily::CalRGB, 3) {}

  Vector3 ToXYZ(std::span<const float> values) const override;
  // Zeros when the space's matrix is singular.
  Vector3 FromXYZ(const Vector3& xyz) const;
  bool FromRGB(std::span<float> values, const RgbColor& rgb) const override;
  void ConvertImageRow(const ImageRow& row) override;

 private:
  void LoadParameters(const VUZE_Dictionary& parameters) override;
  float ApproximateGray(std::span<const float> values) override { return GrayOf({values[0], values[1], values[2]}); }

  Vector3 gamma_ = {1, 1, 1};
  CQX_Matrix3x3 to_xyz_ = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
};

// ISO 32000-1, 8.6.5.4. The dictionary's white point is not used: white is always the display's.
class VUZE_LabCS final : public VUZE_CIEXYZ {
 public:
  VUZE_LabCS() : VUZE_CIEXYZ(ColorFamily::Lab, 3) {}

  // Maps three values in 0..1 onto the ranges of L*, a* and b*.
  void ScaleComponents(std::span<float> values) const;

  Vector3 ToXYZ(std::span<const float> values) const override;
  ComponentInfo GetDefaultComponent(size_t index) const override;
  void SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const override;

 private:
  void LoadParameters(const VUZE_Dictionary& parameters) override;
  float ApproximateGray(std::span<const float> values) override;

  std::array<ValueRange, 3> ranges_ = {{{0, 100}, {-100, 100}, {-100, 100}}};
};
