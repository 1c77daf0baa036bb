/*
 * Creates colour transforms through the ICC module that the module manager supplies, and runs
 * single colours or rows of pixels through them. Both factories answer an empty transform when
 * there is no module, so callers test the result before they translate. The translating methods do
 * not look the module up again: they take it from the deleter of the transform that they own,
 * which ties each transform to the module that made it.
 */
#include "content/page/color/icc_transform.h"

#include "document/module_manager.h"

namespace {

ICodec_IccModule* IccModule() {
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  return manager ? manager->GetIccModule() : nullptr;
}

CCodec_IccProfileDesc QxFillIccProfileDesc(const VUZE_IccProfileDesc& desc) {
  using Kind = CCodec_IccProfileDesc::Kind;
  switch (desc.kind) {
    case IccProfileKind::Gray:
      return {.color_space = IccColorSpace::Gray, .kind = Kind::Bytes, .bytes = desc.bytes, .components = 1};
    case IccProfileKind::Cmyk:
      return {.color_space = IccColorSpace::Cmyk, .kind = Kind::Bytes, .bytes = desc.bytes, .components = 4};
    case IccProfileKind::Xyz:
      return {.color_space = IccColorSpace::Xyz, .kind = Kind::BuiltIn, .components = 3};
    case IccProfileKind::Rgb:
      break;
  }
  // Only RGB gets this far, so bgr has no effect on a gray, CMYK or XYZ description.
  const uint32_t flags = desc.bgr ? kIccSwapComponents : 0;
  return {.color_space = IccColorSpace::Rgb, .kind = Kind::Bytes, .flags = flags, .bytes = desc.bytes, .components = 3};
}

}  // namespace

// Any count other than 1 and 4 gives Rgb, even 0 or 2, so a caller that needs exactly three
// components has to check the count itself.
IccProfileKind VUZE_IccProfileDesc::KindWithComponents(size_t count) {
  return count == 1 ? IccProfileKind::Gray : count == 4 ? IccProfileKind::Cmyk : IccProfileKind::Rgb;
}

bool HasDefaultProfiles() {
  return IccModule() && IccModule()->HasProfileFiles();
}

// XYZ is described without profile bytes, so it gets the same empty span as a missing module.
std::span<const uint8_t> GetDefaultProfile(IccProfileKind kind) {
  if (!IccModule() || kind == IccProfileKind::Xyz)
    return {};
  return IccModule()->GetProfileFileData(kind == IccProfileKind::Gray   ? IccProfileFile::Gray
                                         : kind == IccProfileKind::Cmyk ? IccProfileFile::Cmyk
                                                                        : IccProfileFile::Rgb);
}

IccTransform IccTransform::CreateTransformToSRGB(std::span<const uint8_t> profile, size_t component_count) {
  constexpr uint32_t kSampleSize = 1;
  if (!IccModule())
    return {};
  return IccTransform(IccModule()->CreateTransformToSRGB(profile, static_cast<uint32_t>(component_count), kSampleSize,
                                                         static_cast<uint32_t>(ColorIntent::RelativeColorimetric), 0));
}

IccTransform IccTransform::CreateTransformFromDescs(const VUZE_IccProfileDesc& source,
                                                    const VUZE_IccProfileDesc& destination, ColorIntent intent) {
  // XYZ is exempt because it is built in and has no bytes. A gray, RGB or CMYK end without bytes
  // stops here and never reaches the module.
  const auto is_missing = [](const auto& desc) { return desc.kind != IccProfileKind::Xyz && desc.bytes.empty(); };
  if (!IccModule() || is_missing(source) || is_missing(destination))
    return {};
  return IccTransform(IccModule()->CreateSharedTransform(
      QxFillIccProfileDesc(source), QxFillIccProfileDesc(destination), static_cast<uint32_t>(intent), 0));
}

void IccTransform::TranslateColor(std::span<const float> source, std::span<float> destination) const {
  module().TranslateColor(transform_.get(), source, destination);
}

void IccTransform::TranslateScanline(std::span<uint8_t> destination, std::span<const uint8_t> source,
                                     size_t pixels) const {
  module().TranslateScanline(transform_.get(), destination.data(), source.data(), pixels);
}

CmykColor IccTransform::TranslateToCmyk(std::span<const float> source) const {
  // Room for four components, which are read back in order, so this belongs to a transform whose
  // destination is CMYK.
  std::array<float, 4> inks{};
  TranslateColor(source, inks);
  return {inks[0], inks[1], inks[2], inks[3]};
}
