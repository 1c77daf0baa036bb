/*
 * Opens, builds and caches ICC profiles, and decides whether two of them are the same.
 * QxIccOpenCachedProfile turns a description into a key with the help of QxIccProfileDigest, looks
 * it up in the caller's cache and, on a miss, fills the entry through OpenIccProfile or
 * CreateBuiltIn. The cache owns the handles; callers get a borrowed one together with its key,
 * which IsSameIccProfile compares later.
 */
#include "color/icc_profiles.h"

#include <string>

#include "color/icc_formats.h"
#include "core/crypto/md5.h"
#include "core/text/string_view.h"

namespace {

using Kind = CCodec_IccProfileDesc::Kind;

constexpr double kDaylightKelvin = 6504;

IccProfilePtr CreateBuiltIn(cmsContext context, const CCodec_IccProfileDesc& description) {
  if (description.color_space == IccColorSpace::Xyz)
    return IccProfilePtr(cmsCreateXYZProfileTHR(context));
  if (description.color_space == IccColorSpace::Rgb)
    return IccProfilePtr(cmsCreate_sRGBProfileTHR(context));
  cmsCIExyY white_point;
  if (description.color_space == IccColorSpace::Gray && cmsWhitePointFromTemp(&white_point, kDaylightKelvin))
    return CreateGrayIccProfile(context, white_point, description.gamma);
  return nullptr;
}

bool HasComponentCount(cmsHPROFILE profile, uint32_t count) {
  const cmsColorSpaceSignature space = QxIccSpaceOf(profile);
  const bool is_device_space = space == cmsSigGrayData || space == cmsSigRgbData || space == cmsSigCmykData;
  // Only gray, RGB and CMYK are held to the count: an RGB profile described with 4 components is
  // refused, while a Lab one passes with any count.
  return !is_device_space || cmsChannelsOf(space) == count;
}

// Empty when the text is too long to be compared.
std::string DescriptionOf(cmsHPROFILE profile) {
  char text[255] = {};
  const size_t size =
      cmsGetProfileInfoASCII(profile, cmsInfoDescription, cmsNoLanguage, cmsNoCountry, text, sizeof text);
  return size < sizeof text ? text : "";
}

}  // namespace

void IccProfileCloser::operator()(void* profile) const {
  cmsCloseProfile(profile);
}

IccProfilePtr OpenIccProfile(cmsContext context, std::span<const uint8_t> bytes) {
  // The library takes a 32-bit size, so a larger buffer is refused rather than cut short by the
  // cast.
  if (bytes.empty() || bytes.size() > UINT32_MAX)
    return nullptr;
  return IccProfilePtr(cmsOpenProfileFromMemTHR(context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

IccProfilePtr CreateGrayIccProfile(cmsContext context, const cmsCIExyY& white_point, double gamma) {
  const std::unique_ptr<cmsToneCurve, void (*)(cmsToneCurve*)> curve(cmsBuildGamma(context, gamma), cmsFreeToneCurve);
  return IccProfilePtr(curve ? cmsCreateGrayProfileTHR(context, &white_point, curve.get()) : nullptr);
}

IccDigest QxIccProfileDigest(const CCodec_IccProfileDesc& description) {
  if (description.kind == Kind::Bytes)
    return QxMd5Digest(description.bytes);
  // Gray is the one built-in with a parameter of its own; a gamma of 2.2 is hashed as "2.200000".
  const std::string text = description.color_space == IccColorSpace::Gray ? std::to_string(description.gamma) : "";
  return QxMd5Digest(CQX_ByteStringView(text).Bytes());
}

std::optional<CachedIccProfile> QxIccOpenCachedProfile(cmsContext context, IccProfileCache& cache,
                                                       const CCodec_IccProfileDesc& description, IccProfileRole role) {
  if (description.kind != Kind::Bytes && description.kind != Kind::BuiltIn)
    return std::nullopt;
  const IccProfileKey key = {description.color_space, role, description.kind, QxIccProfileDigest(description)};
  // A new entry starts out null and stays so if opening fails, so later calls with the same key do
  // not try again.
  const auto [entry, is_new] = cache.try_emplace(key);
  IccProfilePtr& profile = entry->second;
  if (is_new)
    profile =
        key.kind == Kind::Bytes ? OpenIccProfile(context, description.bytes) : CreateBuiltIn(context, description);
  // The component count is not part of the key, so it has to be checked on a hit as well.
  if (!profile || !HasComponentCount(profile.get(), description.components))
    return std::nullopt;
  return CachedIccProfile{key, profile.get()};
}

bool IsSameIccProfile(const CachedIccProfile& first, const CachedIccProfile& second) {
  if (first.key.digest != second.key.digest)
    return false;
  // Equal digests are not enough, since the built-in XYZ and sRGB profiles hash the same text.
  const std::string description = DescriptionOf(first.handle);
  return !description.empty() && description == DescriptionOf(second.handle);
}
