/*
 * Maps an ICC profile's colour space to the module's own code, to a Little CMS pixel format and to
 * the component counts that a transform accepts. The first two come from one table, kSpaces, by
 * way of TraitsOf; QxIccCheckChannels has rules of its own.
 */
#include "color/icc_formats.h"

#include <algorithm>

namespace {

// QxIccFormatForProfile puts the flag into a format word unchanged, so it must be the very bit
// that Little CMS reads as reversed order.
static_assert(kIccSwapComponents == DOSWAP_SH(1));

struct SpaceTraits {
  cmsColorSpaceSignature signature;
  IccColorSpace code;
  uint32_t format;
  bool swappable;
};

constexpr SpaceTraits kSpaces[] = {
    {cmsSigGrayData, IccColorSpace::Gray, TYPE_GRAY_8, false},
    {cmsSigRgbData, IccColorSpace::Rgb, TYPE_RGB_8, true},
    {cmsSigCmyData, IccColorSpace::Cmy, TYPE_CMY_8, false},
    {cmsSigCmykData, IccColorSpace::Cmyk, TYPE_CMYK_8, true},
    {cmsSigYCbCrData, IccColorSpace::YCbCr, TYPE_YCbCr_8, false},
    {cmsSigLuvData, IccColorSpace::Luv, TYPE_YUV_8, false},
    {cmsSigHsvData, IccColorSpace::Hsv, TYPE_HSV_8, false},
    {cmsSigHlsData, IccColorSpace::Hls, TYPE_HLS_8, false},
    {cmsSigYxyData, IccColorSpace::Yxy, TYPE_Yxy_16, false},
    {cmsSigXYZData, IccColorSpace::Xyz, TYPE_XYZ_FLT, false},
    {cmsSigLabData, IccColorSpace::Lab, TYPE_Lab_FLT, false},
    {cmsSigMCH5Data, IccColorSpace::Unknown, TYPE_CMYK5_8, true},
    {cmsSigMCH6Data, IccColorSpace::Unknown, TYPE_CMYK6_8, false},
    {cmsSigMCH7Data, IccColorSpace::Unknown, TYPE_CMYK7_8, true},
    {cmsSigMCH8Data, IccColorSpace::Unknown, TYPE_CMYK8_8, true},
    {cmsSigMCH9Data, IccColorSpace::Unknown, TYPE_CMYK9_8, true},
    {cmsSigMCHAData, IccColorSpace::Unknown, TYPE_CMYK10_8, true},
    {cmsSigMCHBData, IccColorSpace::Unknown, TYPE_CMYK11_8, true},
    {cmsSigMCHCData, IccColorSpace::Unknown, TYPE_CMYK12_8, true},
};

SpaceTraits TraitsOf(cmsColorSpaceSignature space) {
  const auto found = std::ranges::find(kSpaces, space, &SpaceTraits::signature);
  return found == std::end(kSpaces) ? SpaceTraits{} : *found;
}

}  // namespace

cmsColorSpaceSignature QxIccSpaceOf(cmsHPROFILE profile) {
  // Every signature is four letters of ASCII.
  const auto number = static_cast<uint32_t>(cmsGetColorSpace(profile));
  // "RGB " is 0x52474220 and passes; 0x80000000 becomes 0, for which kSpaces has no row.
  return number >> 31 ? cmsColorSpaceSignature{} : static_cast<cmsColorSpaceSignature>(number);
}

IccColorSpace QxIccColorSpaceCode(cmsColorSpaceSignature space) {
  // Unknown does not mean that there is no format: the spaces of 5 to 12 inks have this code and a
  // format as well.
  return TraitsOf(space).code;
}

bool QxIccCheckChannels(cmsColorSpaceSignature space, uint32_t count, bool for_output) {
  // A format word has 4 bits for the channel count, so 15 is the most it can hold.
  if (count < 1 || count >= cmsMAXCHANNELS)
    return false;
  switch (space) {
    case cmsSigCmykData:
      return !for_output || count == 4;
    case cmsSigRgbData:
      return !for_output || count == 3;
    case cmsSigGrayData:
      return count <= (for_output ? 1 : 2);
    case cmsSigLabData:
      return count >= 3;
    default:
      return count == 3;
  }
}

uint32_t QxIccFormatForProfile(cmsHPROFILE profile, uint32_t flags) {
  const SpaceTraits traits = TraitsOf(QxIccSpaceOf(profile));
  // With the flag, TYPE_RGB_8 becomes the BGR format, while TYPE_GRAY_8 stays as it is. Other bits
  // of `flags` are dropped, and a space without a row gives 0 with or without the flag.
  return traits.format | (traits.swappable ? flags & kIccSwapComponents : 0);
}
