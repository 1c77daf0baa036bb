/*
 * Puts together the row compositors as type aliases. A Compositor alias names a load policy, a
 * kernel, a store policy and, where it is not Plain, a variant; the code itself comes from the
 * templates. A kernel states the source layout, the destination layout and the kinds of blend mode
 * it handles. Where separable and non-separable modes have different kernels, ByBlendMode joins
 * two Compositor aliases and picks one by the mode given to its constructor. Kernels are compared
 * by value as template arguments, so aliases with equal arguments are one and the same type,
 * whatever their names say.
 */
#pragma once

#include "graphics/simd/compositor.h"

// The compositor classes, in the order of the factory table.
namespace simd {

using enum Variant;

// The kernels that several classes share.
inline constexpr Kernel CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Base{Source::Argb, Dest::Argb, Modes::Separable};
// The other half of each pair for ARGB onto ARGB. ByBlendMode makes the class with this kernel
// when IsSeparable is false for the mode, as such modes mix the three components of a pixel and
// cannot work on each alone. The plain and Transform classes take ArgbLoad and ExtraStore, which
// carry separate alpha rows; the RgbByteOrder class takes ClipLoad and RowStore, which carry none.
inline constexpr Kernel CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Base{Source::Argb, Dest::Argb,
                                                                            Modes::NonSeparable};
// Serves sources whose colour does not matter to a mask. Rgb2Mask combines it with Rgb2MaskLoad,
// which passes a null source row, so the kernel has to accept null as well as a row of alphas.
// Cmyka2Mask and Rgba2Mask have equal arguments and so are one type. Argb2Mask has a kernel of its
// own, because its alpha lies inside the pixels and not in a row.
inline constexpr Kernel CQXHAL_SIMDComp_Context_Mask{Source::AlphaRow, Dest::Mask, Modes::None};
// The plain NoClip and Clip classes both use Rgb2ArgbLoad, whose clip row may be null, and are
// therefore one type. Their RgbByteOrder namesakes do differ, with NoClipLoad for one and ClipLoad
// for the other, so there the caller has to use the load function that matches the class.
inline constexpr Kernel CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Basse{Source::Rgb, Dest::Argb, Modes::Separable};
// Used in the same four places as the separable kernel above, as the second argument of
// ByBlendMode. The two classes of a pair must keep the same load and store policies: Forwarder
// hides which of them is inside, so a caller could not know that one needs a different function.
inline constexpr Kernel CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Base{Source::Rgb, Dest::Argb,
                                                                           Modes::NonSeparable};
// Three classes share this kernel and differ in their load: Argb2RgbLoad for the plain one,
// ArgbLoad for Transform and ClipLoad for RgbByteOrder. Only the first two can take a source alpha
// row. All three have RowStore, as RGB pixels come with no alpha row to write back.
inline constexpr Kernel CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Base{Source::Argb, Dest::Rgb, Modes::Separable};
// The NoBlend classes for ARGB onto RGB stay outside this pair: their kernel has Modes::None, and
// they are plain Compositor types with a default constructor. The paired classes need the blend
// mode already when they are constructed, and get it once more in Init.
inline constexpr Kernel CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Base{Source::Argb, Dest::Rgb,
                                                                           Modes::NonSeparable};
// Four classes use it, for two loads and two byte orders. Clipped and unclipped are different
// types here: NoClipLoad overrides just LoadRgb2RgbNoClipRow and ClipLoad just LoadSrcDestClipRow,
// so a call to the wrong one answers false and loads nothing.
inline constexpr Kernel CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Base{Source::Rgb, Dest::Rgb, Modes::Separable};
// Rgb2Rgb_NoBlend_Clip does not use this kernel but one with Modes::None. Despite its name it can
// also take rows without a clip, which reach ClipLoad as a null clip row.
inline constexpr Kernel CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Base{Source::Rgb, Dest::Rgb, Modes::NonSeparable};
// With Modes::All one class takes both kinds of mode, so the masks onto colour need no ByBlendMode
// and have a default constructor; the mode comes in through Init. The source row is the mask
// itself, read from the bit offset given to LoadMaskRow, and the one colour comes anew with each
// row.
inline constexpr Kernel CQXHAL_SIMDComp_BitMask2Argb_Base{Source::BitMask, Dest::Argb, Modes::All};
// Its two classes differ only in the variant. RgbByteOrder concerns where red and blue lie in the
// destination; MaskLoad hands over the colour as blue, green, red in either case.
inline constexpr Kernel CQXHAL_SIMDComp_BitMask2Rgb_Base{Source::BitMask, Dest::Rgb, Modes::All};
// Three classes share it. ByteMask2Argb and ByteMask2Rgba differ only in the store: RowStore
// writes back the pixels alone, while ExtraStore hands over an alpha row too. Each answers false
// to the other's store function, and the composed row is then not written.
inline constexpr Kernel CQXHAL_SIMDComp_ByteMask2Argb_Base{Source::ByteMask, Dest::Argb, Modes::All};
// Byte masks onto gray and onto masks do not blend: their kernels are written in place with
// Modes::None. The two classes here do take a mode, so a change to this kernel reaches both byte
// orders but none of those.
inline constexpr Kernel CQXHAL_SIMDComp_ByteMask2Rgb_Base{Source::ByteMask, Dest::Rgb, Modes::All};
// Three classes but only two types, since the Argb and Rgba ones are equal in every argument. One
// type can stand for both because BothStores opens both store functions, so the caller may store
// the pixels alone or together with an alpha row.
inline constexpr Kernel CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_Base{Source::BitIndexes, Dest::Argb, Modes::None};
// The destination has no alpha row, so RowStore is enough where the ARGB kernel above goes with
// BothStores. The plain class loads with PalRgbLoad; the RgbByteOrder one has PalByteOrderLoad,
// which takes no alpha rows and allows a null palette.
inline constexpr Kernel CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend_Base{Source::BitIndexes, Dest::Rgb, Modes::None};
// With byte indexes the Argb and Rgba classes are two types, unlike those with bit indexes: one
// has RowStore and the other ExtraStore, so each answers only its own store function. The RGB
// classes for byte indexes write their kernel in place, twice with the same value, so both must be
// changed together.
inline constexpr Kernel CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_Base{Source::ByteIndexes, Dest::Argb, Modes::None};

// Direct colours onto colour and onto masks.
using CQXHAL_SIMDComp_Context_Separate_Argb2Argb =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Base, ExtraStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Base, ExtraStore>;
using CQXHAL_SIMDComp_Context_Argb2Argb =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Argb, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb>;
using CQXHAL_SIMDComp_Comtext_Cmyka2Mask = Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Mask, RowStore>;
using CQXHAL_SIMDComp_Context_Argb2Mask = Compositor<ClipLoad, Kernel{Source::Argb, Dest::Mask, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_Context_Rgba2Mask = Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Mask, RowStore>;
using CQXHAL_SIMDComp_Context_Rgb2Mask = Compositor<Rgb2MaskLoad, CQXHAL_SIMDComp_Context_Mask, RowStore>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_NoClip =
    Compositor<Rgb2ArgbLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Basse, ExtraStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_NoClip =
    Compositor<Rgb2ArgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Base, ExtraStore>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_NoClip =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_NoClip,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_NoClip>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_Clip =
    Compositor<Rgb2ArgbLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Basse, ExtraStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_Clip =
    Compositor<Rgb2ArgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Base, ExtraStore>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_Clip =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_Clip,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_Clip>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend =
    Compositor<Argb2RgbLoad, Kernel{Source::Argb, Dest::Rgb, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_NoBlend_Clip =
    Compositor<Rgb2ArgbLoad, Kernel{Source::Rgb, Dest::Argb, Modes::None}, ExtraStore>;
using CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend =
    Compositor<Argb2RgbLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend =
    Compositor<Argb2RgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_Blend =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_NoClip =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_NoClip =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_NoClip =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_NoClip,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_NoClip>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_Clip =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_Clip =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_Clip = ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_Clip,
                                                               CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_Clip>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_NoBlend_Clip =
    Compositor<ClipLoad, Kernel{Source::Rgb, Dest::Rgb, Modes::None}, RowStore>;

// ARGB pixels through a colour transform.
using CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Transform =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Base, ExtraStore, Transform>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Transform =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Base, ExtraStore, Transform>;
using CQXHAL_SIMDComp_Context_Argb2Argb_Transform =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Transform,
                CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Transform>;
using CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend_Transform =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Base, RowStore, Transform>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend_Transform =
    Compositor<ArgbLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Base, RowStore, Transform>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_Blend_Transform =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend_Transform,
                CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend_Transform>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend_Transform =
    Compositor<ArgbLoad, Kernel{Source::Argb, Dest::Rgb, Modes::None}, RowStore, Transform>;

// Direct colours onto pixels that have red first.
using CQXHAL_SIMDComp_Context_Separate_Argb2Argb_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Argb2Argb_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Argb_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Argb_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_NoClip_RgbByteOrder =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Basse, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_NoClip_RgbByteOrder =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_NoClip_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_NoClip_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_NoClip_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_Blend_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Argb2Rgb_Blend_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Argb2Rgb_Blend_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_NoClip_RgbByteOrder =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_NoClip_RgbByteOrder =
    Compositor<NoClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_NoClip_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_NoClip_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_NoClip_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Argb2Rgb_NoBlend_RgbByteOrder =
    Compositor<ClipLoad, Kernel{Source::Argb, Dest::Rgb, Modes::None}, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_Clip_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Basse, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_Clip_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_Blend_Clip_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Argb_Blend_Clip_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Argb_Blend_Clip_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_Clip_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_Clip_RgbByteOrder =
    Compositor<ClipLoad, CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_Blend_Clip_RgbByteOrder =
    ByBlendMode<CQXHAL_SIMDComp_Context_Separate_Rgb2Rgb_Blend_Clip_RgbByteOrder,
                CQXHAL_SIMDComp_Context_NoneSeparate_Rgb2Rgb_Blend_Clip_RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Argb_NoBlend_Clip_RgbByteOrder =
    Compositor<ClipLoad, Kernel{Source::Rgb, Dest::Argb, Modes::None}, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_Context_Rgb2Rgb_NoBlend_Clip_RgbByteOrder =
    Compositor<ClipLoad, Kernel{Source::Rgb, Dest::Rgb, Modes::None}, RowStore, RgbByteOrder>;

// Direct colours onto gray.
using CQXHAL_SIMDComp_Context_Argb2Graya =
    Compositor<ArgbLoad, Kernel{Source::Argb, Dest::Graya, Modes::All}, ExtraStore>;
using CQXHAL_SIMDComp_Context_Argb2Gray = Compositor<ArgbLoad, Kernel{Source::Argb, Dest::Gray, Modes::All}, RowStore>;
using CQXHAL_SIMDComp_Context_Rgb2Graya =
    Compositor<ArgbLoad, Kernel{Source::Rgb, Dest::Graya, Modes::All}, ExtraStore>;
using CQXHAL_SIMDComp_Context_Rgb2Gray = Compositor<ClipLoad, Kernel{Source::Rgb, Dest::Gray, Modes::All}, RowStore>;
using CQXHAL_SIMDComp_Cmyka2Graya = Compositor<ArgbLoad, Kernel{Source::Cmyk, Dest::Graya, Modes::All}, ExtraStore>;
using CQXHAL_SIMDComp_Cmyka2Gray = Compositor<Argb2RgbLoad, Kernel{Source::Cmyk, Dest::Gray, Modes::All}, RowStore>;

// One colour, through a mask or all over.
using CQXHAL_SIMDComp_BitMask2Graya =
    Compositor<MaskLoad, Kernel{Source::BitMask, Dest::Graya, Modes::None}, ExtraStore>;
using CQXHAL_SIMDComp_BitMask2Gray = Compositor<MaskLoad, Kernel{Source::BitMask, Dest::Gray, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_BitMask2Mask = Compositor<MaskLoad, Kernel{Source::BitMask, Dest::Mask, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_BitMask2Argb = Compositor<MaskLoad, CQXHAL_SIMDComp_BitMask2Argb_Base, RowStore>;
using CQXHAL_SIMDComp_BitMask2Argb_RgbByteOrder =
    Compositor<MaskLoad, CQXHAL_SIMDComp_BitMask2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_BitMask2Rgb = Compositor<MaskLoad, CQXHAL_SIMDComp_BitMask2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_BitMask2Rgb_RgbByteOrder =
    Compositor<MaskLoad, CQXHAL_SIMDComp_BitMask2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_ByteMask2Mask = Compositor<MaskLoad, Kernel{Source::ByteMask, Dest::Mask, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_ByteMask2Graya =
    Compositor<MaskLoad, Kernel{Source::ByteMask, Dest::Graya, Modes::None}, ExtraStore>;
using CQXHAL_SIMDComp_ByteMask2Gray = Compositor<MaskLoad, Kernel{Source::ByteMask, Dest::Gray, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_ByteMask2Argb = Compositor<MaskLoad, CQXHAL_SIMDComp_ByteMask2Argb_Base, RowStore>;
using CQXHAL_SIMDComp_ByteMask2Rgba = Compositor<MaskLoad, CQXHAL_SIMDComp_ByteMask2Argb_Base, ExtraStore>;
using CQXHAL_SIMDComp_ByteMask2Argb_RgbByteOrder =
    Compositor<MaskLoad, CQXHAL_SIMDComp_ByteMask2Argb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_ByteMask2Rgb = Compositor<MaskLoad, CQXHAL_SIMDComp_ByteMask2Rgb_Base, RowStore>;
using CQXHAL_SIMDComp_ByteMask2Rgb_RgbByteOrder =
    Compositor<MaskLoad, CQXHAL_SIMDComp_ByteMask2Rgb_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_DIBitmapCompositeRect =
    Compositor<RectLoad, Kernel{Source::Solid, Dest::Rgb, Modes::None}, ExtraStore>;

// Palette sources.
using CQXHAL_SIMDComp_1bppPal2Graya =
    Compositor<PalGrayLoad, Kernel{Source::BitIndexes, Dest::Graya, Modes::All}, ExtraStore>;
using CQXHAL_SIMDComp_1bppPal2Gray =
    Compositor<PalGrayLoad, Kernel{Source::BitIndexes, Dest::Gray, Modes::All}, RowStore>;
using CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend =
    Compositor<PalRgbLoad, CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_Base, BothStores>;
using CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_RgbByteOrder =
    Compositor<PalByteOrderLoad, CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_Base, BothStores, RgbByteOrder>;
using CQXHAL_SIMDComp_1bppRgb2Rgba_NoBlend =
    Compositor<PalRgbLoad, CQXHAL_SIMDComp_1bppRgb2Argb_NoBlend_Base, BothStores>;
using CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend = Compositor<PalRgbLoad, CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend_Base, RowStore>;
using CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend_RgbByteOrder =
    Compositor<PalByteOrderLoad, CQXHAL_SIMDComp_1bppRgb2Rgb_NoBlend_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_8bppPal2Graya =
    Compositor<PalGrayLoad, Kernel{Source::ByteIndexes, Dest::Graya, Modes::All}, ExtraStore>;
using CQXHAL_SIMDComp_8bppPal2Gray =
    Compositor<PalGrayLoad, Kernel{Source::ByteIndexes, Dest::Gray, Modes::All}, RowStore>;
using CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend =
    Compositor<PalRgbLoad, CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_Base, RowStore>;
using CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_RgbByteOrder =
    Compositor<PalByteOrderLoad, CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_Base, RowStore, RgbByteOrder>;
using CQXHAL_SIMDComp_8bppRgb2Rgba_NoBlend =
    Compositor<PalRgbLoad, CQXHAL_SIMDComp_8bppRgb2Argb_NoBlend_Base, ExtraStore>;
using CQXHAL_SIMDComp_8bppRgb2Rgb_NoBlend =
    Compositor<PalRgbLoad, Kernel{Source::ByteIndexes, Dest::Rgb, Modes::None}, RowStore>;
using CQXHAL_SIMDComp_8bppRgb2Rgb_NoBlend_RgbByteOrder =
    Compositor<PalByteOrderLoad, Kernel{Source::ByteIndexes, Dest::Rgb, Modes::None}, RowStore, RgbByteOrder>;

}  // namespace simd
