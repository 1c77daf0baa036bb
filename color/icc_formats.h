#pragma once

#include <lcms2.h>

#include <cstdint>

#include "color/icc_module.h"

// What follows from a profile's colour space. Formats are Little CMS's pixel format words.

// The space that the profile's header names. The header may hold any number there; one that no signature can be
// (whose top bit is set) comes out as 0, since it lies outside the enumeration.
cmsColorSpaceSignature QxIccSpaceOf(cmsHPROFILE profile);

IccColorSpace QxIccColorSpaceCode(cmsColorSpaceSignature space);

// Whether an unshared transform can have `count` components of this space at the given end.
bool QxIccCheckChannels(cmsColorSpaceSignature space, uint32_t count, bool for_output);

// The format of a shared transform's end, or 0. `flags` may hold kIccSwapComponents.
uint32_t QxIccFormatForProfile(cmsHPROFILE profile, uint32_t flags);
