/*
 * Turns a class number into a ready compositor. The number picks a function from a table, that
 * function constructs the object, and Init then checks the blend mode and sizes and allocates
 * memory. Callers get either an object whose Init succeeded or null, so they never hold one that
 * is half set up.
 */
#include "graphics/simd/factory.h"

#include <iterator>
#include <type_traits>

#include "graphics/simd/classes.h"

namespace {

using namespace simd;

// Gives all classes one signature, so that they fit in one table. A class that can be constructed
// from a blend mode receives it here; for the others the mode arrives only through Init.
template <class Class>
std::unique_ptr<CQXHAL_SIMDContext> Make(QxBlendMode blend) {
  if constexpr (std::is_constructible_v<Class, QxBlendMode>)
    return QxTryMakeUnique<Class>(blend);
  else
    return QxTryMakeUnique<Class>();
}

using Factory = std::unique_ptr<CQXHAL_SIMDContext> (*)(QxBlendMode blend);

// The position is the SimdClass value, so the order must follow that enum exactly. The null
// entries hold places 0 and 8: without the second, Argb2RgbNoBlend, which is 9, would create the
// class after it.
constexpr Factory QxHalSIMDFactoryTable[] = {
    nullptr,
    Make<CQXHAL_SIMDComp_Context_Argb2Argb>,
    Make<CQXHAL_SIMDComp_Comtext_Cmyka2Mask>,
    Make<CQXHAL_SIMDComp_Context_Argb2Mask>,
    Make<CQXHAL_SIMDComp_Context_Rgba2Mask>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Mask>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_NoClip>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_Clip>,
    nullptr,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_NoBlend_Clip>,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_Blend>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_NoClip>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_Clip>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_NoBlend_Clip>,
    Make<CQXHAL_SIMDComp_Context_Argb2Argb_Transform>,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_Blend_Transform>,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend_Transform>,
    Make<CQXHAL_SIMDComp_Context_Argb2Argb_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_NoClip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_Blend_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_NoClip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_Clip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_Clip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Argb_NoBlend_Clip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Rgb_NoBlend_Clip_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_Context_Argb2Graya>,
    Make<CQXHAL_SIMDComp_Context_Argb2Gray>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Graya>,
    Make<CQXHAL_SIMDComp_Context_Rgb2Gray>,
    Make<CQXHAL_SIMDComp_Cmyka2Graya>,
    Make<CQXHAL_SIMDComp_Cmyka2Gray>,
    Make<CQXHAL_SIMDComp_BitMask2Graya>,
    Make<CQXHAL_SIMDComp_BitMask2Gray>,
    Make<CQXHAL_SIMDComp_BitMask2Mask>,
    Make<CQXHAL_SIMDComp_BitMask2Argb>,
    Make<CQXHAL_SIMDComp_BitMask2Argb_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_BitMask2Rgb>,
    Make<CQXHAL_SIMDComp_BitMask2Rgb_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_ByteMask2Mask>,
    Make<CQXHAL_SIMDComp_ByteMask2Graya>,
    Make<CQXHAL_SIMDComp_ByteMask2Gray>,
    Make<CQXHAL_SIMDComp_ByteMask2Argb>,
    Make<CQXHAL_SIMDComp_ByteMask2Rgba>,
    Make<CQXHAL_SIMDComp_ByteMask2Argb_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_ByteMask2Rgb>,
    Make<CQXHAL_SIMDComp_ByteMask2Rgb_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_DIBitmapCompositeRect>,
    Make<CQXHAL_SIMDComp_1bppPal2Graya>,
    Make<CQXHAL_SIMDComp_1bppPal2Gray>,
    Make<CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend>,
    Make<CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_1bppRgb2Rgba_NoBlend>,
    Make<CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend>,
    Make<CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_8bppPal2Graya>,
    Make<CQXHAL_SIMDComp_8bppPal2Gray>,
    Make<CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend>,
    Make<CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_RgbByteOrder>,
    Make<CQXHAL_SIMDComp_8bppRgb2Rgba_NoBlend>,
    Make<CQXHAL_SIMDComp_8bppRgb2Rgb_NoBlend>,
    Make<CQXHAL_SIMDComp_8bppRgb2Rgb_NoBlend_RgbByteOrder>,
};
// Catches a missing or surplus entry, but not two entries that have changed places.
static_assert(std::size(QxHalSIMDFactoryTable) == kSimdFactoryCount);

}  // namespace

std::unique_ptr<CQXHAL_SIMDContext> QxHalCreateSIMDContext(SimdClass index, QxBlendMode blend, int width,
                                                           int source_bytes, int dest_bytes, ColorTransform transform) {
  const int entry = static_cast<int>(index);
  // The range is tested before the table is read, since an enum value may have been cast from any
  // integer.
  if (entry < 0 || entry >= kSimdFactoryCount || !QxHalSIMDFactoryTable[entry])
    return nullptr;
  auto context = QxHalSIMDFactoryTable[entry](blend);
  // When Init refuses, the new object is destroyed on return. The std::move is required: the
  // conditional yields a new unique_ptr, which cannot be copied from `context`.
  return context && context->Init(blend, width, source_bytes, dest_bytes, transform) ? std::move(context) : nullptr;
}
