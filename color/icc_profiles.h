#pragma once

#include <lcms2.h>

#include <array>
#include <map>
#include <optional>
#include <span>

#include "color/icc_module.h"

// Null for data that is no profile.
IccProfilePtr OpenIccProfile(cmsContext context, std::span<const uint8_t> bytes);
IccProfilePtr CreateGrayIccProfile(cmsContext context, const cmsCIExyY& white_point, double gamma);

using IccDigest = std::array<uint8_t, 16>;
// The MD5 digest of what, besides the kind and colour space, makes a described profile what it is.
IccDigest QxIccProfileDigest(const CCodec_IccProfileDesc& description);

enum class IccProfileRole { Source, Destination, Proofing };

struct IccProfileKey {
  IccColorSpace color_space;
  IccProfileRole role;
  CCodec_IccProfileDesc::Kind kind;
  IccDigest digest;

  // NOLINTNEXTLINE(modernize-use-nullptr): the check takes the literal 0 of a defaulted ordering for a pointer.
  auto operator<=>(const IccProfileKey&) const = default;
};

// Also remembers, as null, the profiles that could not be opened.
using IccProfileCache = std::map<IccProfileKey, IccProfilePtr>;

struct CachedIccProfile {
  IccProfileKey key;
  cmsHPROFILE handle;
};

// Nothing when there is no such profile or it does not have the described count of components.
std::optional<CachedIccProfile> QxIccOpenCachedProfile(cmsContext context, IccProfileCache& cache,
                                                       const CCodec_IccProfileDesc& description, IccProfileRole role);

// Whether both were made from the same data and bear the same, non-empty description.
bool IsSameIccProfile(const CachedIccProfile& first, const CachedIccProfile& second);
