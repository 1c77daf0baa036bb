#pragma once

#include "graphics/blend_mode.h"
#include "graphics/simd/lanes.h"

namespace simd {

// One blend mode on vectors, with exactly the results of the plain blend functions.
struct BlendKernel {
  // Sixteen components, each by itself. In a non-separable mode they are grays.
  Bytes (*components)(Bytes source, Bytes backdrop);
  // Eight pixels; null in a separable mode.
  ColorLanes (*colors)(const ColorLanes& source, const ColorLanes& backdrop) = nullptr;
};

// `mode` must be one of the sixteen.
const BlendKernel& BlendKernelOf(QxBlendMode mode);

}  // namespace simd
