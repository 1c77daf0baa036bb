#pragma once

#include "graphics/simd/planes.h"

// These need SSE4.2.
namespace simd {

// Composites the source planes onto the destination planes, as ISO 32000-1, 11.3.6 has it.
void MixPlanes(const Planes& planes);
// Adds the source's alpha to the coverage in the first destination plane.
void QxHalSIMDMaskUnion(const Planes& planes);

}  // namespace simd
