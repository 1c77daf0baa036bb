/*
 * Takes the input as an ICC profile, builds transforms from it to sRGB and back for 1, 3 and 4
 * components, and sends one colour and a row of five pixels through each. Nothing is compared, so
 * only a crash or a sanitizer report counts.
 */
#include <vector>

#include "color/lcms_icc_module.h"

namespace {

// The buffers are exactly as long as a caller who knows the component counts would make them.
void Translate(ICodec_IccModule& icc, const IccTransformPtr& transform, size_t inputs, size_t outputs) {
  std::vector<float> color(outputs);
  icc.TranslateColor(transform.get(), std::vector<float>(inputs, 0.5f), color);
  constexpr size_t kPixels = 5;
  std::vector<uint8_t> row(kPixels * outputs);
  icc.TranslateScanline(transform.get(), row.data(), std::vector<uint8_t>(kPixels * inputs, 99).data(), kPixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Kind = CCodec_IccProfileDesc::Kind;
  const std::span profile(data, size);
  CCodec_IccModule icc;
  const CCodec_IccProfileDesc srgb = {IccColorSpace::Rgb, Kind::BuiltIn, 0, {}, 1, 3};
  for (const uint32_t components : {1, 3, 4}) {
    // The component count is merely claimed and may contradict the profile's own colour space.
    const CCodec_IccProfileDesc given = {icc.GetProfileColorSpaceCode(profile), Kind::Bytes, 0, profile, 1, components};
    Translate(icc, icc.CreateTransformToSRGB(profile, components, 1, size % 4, 0), components, 3);
    Translate(icc, icc.CreateSharedTransform(given, srgb, size % 4, 0), components, 3);
    // In this direction the profile is the target, so the buffer sizes swap.
    Translate(icc, icc.CreateSharedTransform(srgb, given, size % 4, 0), 3, components);
  }
  return 0;
}
