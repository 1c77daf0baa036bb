/*
 * Converts CalGray, CalRGB and Lab colors to sRGB, CMYK and gray by way of XYZ. Each space's
 * LoadParameters sets a white point, from which SetWhitePoint derives the matrices that adapt XYZ
 * to D50 and D65. ToRGB computes sRGB directly from XYZ, while ToCMYK and ToGray share
 * TranslateXYZ, which feeds D50 values to an ICC transform. Those transforms are built on first
 * use and kept for each output and intent, under the object's lock.
 */
#include "content/page/color/cie_cs.h"

#include <algorithm>
#include <cmath>

#include "color/unit_sample.h"
#include "document/objects/objects.h"

namespace {

constexpr Vector3 kLabWhite = {0.957f, 1, 1.0889f};

// A missing array gives the zero vector, which NeedsAdaptation takes as no white point and the
// gamma loader as no gamma.
Vector3 ReadVector(const VUZE_Array* array) {
  return array ? Vector3{array->GetNumberAt(0), array->GetNumberAt(1), array->GetNumberAt(2)} : Vector3{};
}

// Read the product from right to left: XYZ goes to cone responses, each response is scaled by
// target over source, and the result goes back to XYZ. The source white thus lands exactly on the
// target white. A zero source response would divide by zero, so callers ask NeedsAdaptation first,
// which rejects a zero vector.
CQX_Matrix3x3 BradfordAdaptation(const Vector3& from, const Vector3& to) {
  static constexpr CQX_Matrix3x3 kConeResponse = {
      {0.8951f, 0.2664f, -0.1614f, -0.7502f, 1.7135f, 0.0367f, 0.0389f, -0.0685f, 1.0296f}};
  const Vector3 source = kConeResponse.TransformVector(from);
  const Vector3 target = kConeResponse.TransformVector(to);
  const CQX_Matrix3x3 gains = {{target[0] / source[0], 0, 0, 0, target[1] / source[1], 0, 0, 0, target[2] / source[2]}};
  return kConeResponse.Inverse().Multiply(gains).Multiply(kConeResponse);
}

bool NeedsAdaptation(const Vector3& from, const Vector3& to) {
  constexpr float kTolerance = 1e-5f;
  return from != Vector3{} &&
         !std::ranges::equal(from, to, [](float a, float b) { return std::fabs(a - b) <= kTolerance; });
}

// The function g of ISO 32000-1, 8.6.5.4.
constexpr float LabToLinear(float value) {
  // The two branches meet at 6/29, where both give 216/24389, about 0.00886, so the curve has no
  // step. An input of 4/29, which is lightness 0, gives 0.
  return value >= 6.0f / 29 ? value * value * value : (value - 4.0f / 29) * (108.0f / 841);
}

}  // namespace

bool VUZE_CIEXYZ::LoadFromArray(VUZE_Document&, VUZE_Array& array) {
  const VUZE_Dictionary* parameters = array.GetDictAt(1);
  if (parameters)
    LoadParameters(*parameters);
  return parameters != nullptr;
}

// Both matrices depend on the white point, so it must be changed through here for them to stay in
// step.
void VUZE_CIEXYZ::SetWhitePoint(const Vector3& white) {
  white_point_ = white;
  ComputeAdaptationMatrices();
}

void VUZE_CIEXYZ::ComputeAdaptationMatrices() {
  to_d50_ = NeedsAdaptation(white_point_, kD50) ? BradfordAdaptation(white_point_, kD50) : kIdentity;
  to_d65_ = NeedsAdaptation(white_point_, kD65) ? BradfordAdaptation(white_point_, kD65) : kIdentity;
}

// Squeezes D50-based XYZ so that black rises to lightness 16 while white stays put. kBlack is
// (32/116) cubed, about 0.021: an input of 0 becomes 2.1% of the D50 white, and the white itself
// maps to itself.
Vector3 VUZE_CIEXYZ::LiftBlackPoint(const Vector3& xyz) {
  constexpr float kBlack = LabToLinear((16.0f + 16) / 116);
  Vector3 lifted;
  std::ranges::transform(xyz, kD50, lifted.begin(),
                         [](float value, float white) { return (1 - kBlack) * value + kBlack * white; });
  return lifted;
}

std::optional<RgbColor> VUZE_CIEXYZ::ToRGB(std::span<const float> values, ColorIntent) {
  const Vector3 xyz = ToXYZ(values);
  // Lab goes to sRGB without adaptation; the other spaces are first moved from their own white to
  // D65, the white of sRGB.
  return QxXYZToSRGB(family() == ColorFamily::Lab ? xyz : AdaptToD65(xyz));
}

// Call with the object's lock held, since this fills the cache that the returned reference points
// into. Any output other than Gray uses the CMYK slots.
const IccTransform& VUZE_CIEXYZ::CreateOutputTransform(IccProfileKind output, ColorIntent intent) {
  IccTransform& transform = (output == IccProfileKind::Gray ? gray_transforms_ : cmyk_transforms_)[size_t(intent)];
  if (!transform)
    transform =
        IccTransform::CreateTransformFromDescs({IccProfileKind::Xyz}, {output, GetDefaultProfile(output)}, intent);
  return transform;
}

bool VUZE_CIEXYZ::TranslateXYZ(IccProfileKind output, std::span<const float> values, ColorIntent intent,
                               std::span<float> out) {
  const CQX_MutexGuard guard(*this);
  const IccTransform& transform = CreateOutputTransform(output, intent);
  if (!transform)
    return false;
  const Vector3 xyz = AdaptToD50(ToXYZ(values));
  // The absolute intent keeps the measured black; the other intents get the lifted one.
  transform.TranslateColor(intent == ColorIntent::AbsoluteColorimetric ? xyz : LiftBlackPoint(xyz), out);
  return true;
}

std::optional<CmykColor> VUZE_CIEXYZ::ToCMYK(std::span<const float> values, ColorIntent intent) {
  std::array<float, 4> inks{};
  if (!TranslateXYZ(IccProfileKind::Cmyk, values, intent, inks))
    return std::nullopt;
  return CmykColor{inks[0], inks[1], inks[2], inks[3]};
}

float VUZE_CIEXYZ::ToGray(std::span<const float> values, ColorIntent intent) {
  float gray = 0;
  // Without a usable ICC transform, gray comes from the space's own approximation instead of
  // failing.
  return TranslateXYZ(IccProfileKind::Gray, values, intent, {&gray, 1}) ? gray : ApproximateGray(values);
}

void VUZE_CIEXYZ::ConvertImageRowToGray(const ImageRow& row) {
  // The buffer holds three components, so a space that uses this loop may not have more.
  Vector3 values{};
  for (size_t i = 0; i < row.pixels; ++i) {
    SamplesToComponents(row.src.subspan(i * component_count(), component_count()), values);
    row.dest[i] = UnitToSample<uint8_t>(ToGray(values, row.intent));
  }
}

void VUZE_CalGray::LoadParameters(const VUZE_Dictionary& parameters) {
  SetWhitePoint(ReadVector(parameters.GetArray("WhitePoint")));
  // A Gamma of 0 is ignored, since a zero exponent would turn every gray into white.
  if (const float gamma = parameters.GetNumber("Gamma"); gamma != 0)
    gamma_ = gamma;
}

Vector3 VUZE_CalGray::ToXYZ(std::span<const float> values) const {
  const float linear = std::pow(PDF_ClampUnit(values[0]), gamma_);
  return {white_point()[0] * linear, white_point()[1] * linear, white_point()[2] * linear};
}

bool VUZE_CalGray::FromRGB(std::span<float> values, const RgbColor& rgb) const {
  return StockSpace(ColorFamily::DeviceGray)->FromRGB(values, rgb);
}

void VUZE_CalRGB::LoadParameters(const VUZE_Dictionary& parameters) {
  SetWhitePoint(ReadVector(parameters.GetArray("WhitePoint")));
  std::ranges::transform(ReadVector(parameters.GetArray("Gamma")), gamma_.begin(),
                         [](float gamma) { return gamma > 0 ? gamma : 1; });
  // The index turns columns into rows: element 1, in the first row and second column, takes number
  // 3 of the array. Without a Matrix, to_xyz_ keeps its initial value.
  if (const VUZE_Array* matrix = parameters.GetArray("Matrix")) {
    // The array lists the matrix column by column.
    for (size_t i = 0; i < to_xyz_.elements.size(); ++i)
      to_xyz_.elements[i] = matrix->GetNumberAt(i % 3 * 3 + i / 3);
  }
}

Vector3 VUZE_CalRGB::ToXYZ(std::span<const float> values) const {
  Vector3 linear;
  for (size_t i = 0; i < linear.size(); ++i)
    linear[i] = std::pow(PDF_ClampUnit(values[i]), gamma_[i]);
  return to_xyz_.TransformVector(linear);
}

Vector3 VUZE_CalRGB::FromXYZ(const Vector3& xyz) const {
  Vector3 values = to_xyz_.Inverse().TransformVector(xyz);
  // Colors outside the gamut can come out negative here, and a fractional power of a negative
  // number is NaN, so they are cut to 0 first. Values above 1 are not cut.
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = std::pow(std::max(0.0f, values[i]), 1 / gamma_[i]);
  return values;
}

bool VUZE_CalRGB::FromRGB(std::span<float> values, const RgbColor& rgb) const {
  return StockSpace(ColorFamily::DeviceRGB)->FromRGB(values, rgb);
}

void VUZE_CalRGB::ConvertImageRow(const ImageRow& row) {
  // Mask rows skip the color conversion and only have their channel order reversed.
  if (row.is_mask)
    QxReverseRGBRow(row.dest, row.src, row.pixels);
  else
    VUZE_CIEXYZ::ConvertImageRow(row);
}

void VUZE_LabCS::LoadParameters(const VUZE_Dictionary& parameters) {
  // This must be the same white that ToXYZ scales by, or the adaptation matrices would not fit its
  // results.
  SetWhitePoint(kLabWhite);
  // Range covers only a and b, so it is copied in from index 1, and the lightness range at index 0
  // stays.
  if (const VUZE_Array* range = parameters.GetArray("Range"))
    std::ranges::copy(ReadValueRanges(*range, 2), ranges_.begin() + 1);
}

ComponentInfo VUZE_LabCS::GetDefaultComponent(size_t index) const {
  const ValueRange range = ranges_[index];
  // The default is the value nearest 0 within the range, so 10 to 100 gives 10. A reversed range
  // cannot be clamped to and gives 0.
  return {range.min <= range.max ? range.Clamp(0) : 0, range};
}

void VUZE_LabCS::ScaleComponents(std::span<float> values) const {
  // Stretches 0 to 1 over each range: 0.5 becomes 0 for a range of -100 to 100.
  for (size_t i = 0; i < ranges_.size(); ++i)
    values[i] = QxInterpolate(values[i], {0, 1}, ranges_[i]);
}

void VUZE_LabCS::SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const {
  VUZE_CIEXYZ::SamplesToComponents(samples, values);
  ScaleComponents(values);
}

Vector3 VUZE_LabCS::ToXYZ(std::span<const float> values) const {
  // For L 50 with a and b at 0, this is 66/116, about 0.569, and Y becomes its cube, about 0.184.
  // Y depends on L alone, while a shifts X and b shifts Z.
  const float lightness = (ranges_[0].Clamp(values[0]) + 16) / 116;
  return {kLabWhite[0] * LabToLinear(lightness + ranges_[1].Clamp(values[1]) / 500),
          kLabWhite[1] * LabToLinear(lightness),
          kLabWhite[2] * LabToLinear(lightness - ranges_[2].Clamp(values[2]) / 200)};
}

float VUZE_LabCS::ApproximateGray(std::span<const float> values) {
  return GrayOf(QxXYZToSRGB(ToXYZ(values)));
}
