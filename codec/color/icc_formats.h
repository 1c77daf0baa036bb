#pragma once

#include <lcms2.h>

#include <cstdint>

#include "codec/color/icc_module.h"

// What follows from a profile's colour space. Formats are Little CMS's pixel format words.

IccColorSpace QxIccColorSpaceCode(cmsColorSpaceSignature space);

// Whether an unshared transform can have `count` components of this space at the given end.
bool QxIccCheckChannels(cmsColorSpaceSignature space, uint32_t count, bool for_output);

// The format of a shared transform's end, or 0. `flags` may hold kIccSwapComponents.
uint32_t QxIccFormatForProfile(cmsHPROFILE profile, uint32_t flags);
