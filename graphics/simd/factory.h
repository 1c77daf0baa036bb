#pragma once

#include <memory>

#include "graphics/simd/context.h"

// The entries of the factory table, of which 0 and 8 are empty. Bit and Byte stand for sources of 1 and 8 bits.
enum class SimdClass {
  None = 0,
  Argb2Argb = 1,
  Cmyka2Mask,
  Argb2Mask,
  Rgba2Mask,
  Rgb2Mask,
  Rgb2ArgbBlendNoClip,
  Rgb2ArgbBlendClip,
  Argb2RgbNoBlend = 9,
  Rgb2ArgbNoBlendClip,
  Argb2RgbBlend,
  Rgb2RgbBlendNoClip,
  Rgb2RgbBlendClip,
  Rgb2RgbNoBlendClip,
  Argb2ArgbTransform,
  Argb2RgbBlendTransform,
  Argb2RgbNoBlendTransform,
  Argb2ArgbRgbByteOrder,
  Rgb2ArgbBlendNoClipRgbByteOrder,
  Argb2RgbBlendRgbByteOrder,
  Rgb2RgbBlendNoClipRgbByteOrder,
  Argb2RgbNoBlendRgbByteOrder,
  Rgb2ArgbBlendClipRgbByteOrder,
  Rgb2RgbBlendClipRgbByteOrder,
  Rgb2ArgbNoBlendClipRgbByteOrder,
  Rgb2RgbNoBlendClipRgbByteOrder,
  Argb2Graya,
  Argb2Gray,
  Rgb2Graya,
  Rgb2Gray,
  Cmyka2Graya,
  Cmyka2Gray,
  BitMask2Graya,
  BitMask2Gray,
  BitMask2Mask,
  BitMask2Argb,
  BitMask2ArgbRgbByteOrder,
  BitMask2Rgb,
  BitMask2RgbRgbByteOrder,
  ByteMask2Mask,
  ByteMask2Graya,
  ByteMask2Gray,
  ByteMask2Argb,
  ByteMask2Rgba,
  ByteMask2ArgbRgbByteOrder,
  ByteMask2Rgb,
  ByteMask2RgbRgbByteOrder,
  CompositeRect,
  BitPal2Graya,
  BitPal2Gray,
  BitRgb2ArgbNoBlend,
  BitRgb2ArgbNoBlendRgbByteOrder,
  BitRgb2RgbaNoBlend,
  BitRgb2RgbNoBlend,
  BitRgb2RgbNoBlendRgbByteOrder,
  BytePal2Graya,
  BytePal2Gray,
  ByteRgb2ArgbNoBlend,
  ByteRgb2ArgbNoBlendRgbByteOrder,
  ByteRgb2RgbaNoBlend,
  ByteRgb2RgbNoBlend,
  ByteRgb2RgbNoBlendRgbByteOrder,
};

inline constexpr int kSimdFactoryCount = static_cast<int>(SimdClass::ByteRgb2RgbNoBlendRgbByteOrder) + 1;

// The caller must have made sure that the processor has SSE4.2. Null for an empty entry, for a blend mode or a pixel
// size that the class cannot take, and when memory fails.
std::unique_ptr<CQXHAL_SIMDContext> QxHalCreateSIMDContext(SimdClass index, QxBlendMode blend, int width,
                                                           int source_bytes, int dest_bytes, ColorTransform transform);
