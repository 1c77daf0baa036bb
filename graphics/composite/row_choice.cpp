/*
 * Picks the function that paints one row for a given pair of formats, blend mode, clip and byte
 * order, or null where there is none. The named rows are instances of the row templates, and
 * constant tables group them by kind of source. ChooseCompositeRow sorts the request by source and
 * destination in a fixed order, then mostly leaves the last step to a table's For. Nothing is
 * painted here, so the RowArgs given to the row later must agree with the request it was chosen
 * for, above all on whether there is a clip.
 */
#include "graphics/composite/row_choice.h"

#include "graphics/composite/composite_row.h"

namespace composite {
namespace {

using enum Blend;
using enum Clip;
using enum Order;

// A row is named after the source as it arrives. By the time it runs, the row compositor has converted the colours,
// through a transform or not, so rows that differ only in that are one function.

// RGB sources.
constexpr auto QxCompositeRow_Argb2Argb = CompositeRow<AlphaPixels, ToArgb, ByMode>;
// Under the Normal mode this paints the same as the NoBlend row. ByMode looks at the mode once per
// row and falls through to the Normal loop, while Never has that loop alone and does not read the
// mode.
constexpr auto QxCompositeRow_Argb2Rgb_Blend = CompositeRow<AlphaPixels, ToRgb, ByMode>;
constexpr auto QxCompositeRow_Argb2Rgb_NoBlend = CompositeRow<AlphaPixels, ToRgb, Never>;
// Required reads the clip without testing it for null, so this row may run only with a clip. Its
// NoClip partner is the reverse: it ignores a clip that is present.
constexpr auto QxCompositeRow_Rgb2Argb_Blend_Clip = CompositeRow<OpaquePixels, ToArgb, ByMode, Required>;
constexpr auto QxCompositeRow_Rgb2Argb_Blend_NoClip = CompositeRow<OpaquePixels, ToArgb, ByMode, None>;
constexpr auto QxCompositeRow_Rgb2Argb_NoBlend_Clip = CompositeRow<OpaquePixels, ToArgb, Never, Required>;
constexpr auto QxCompositeRow_Rgb2Argb_NoBlend_NoClip = CompositeRow<OpaquePixels, ToArgb, Never, None>;
constexpr auto QxCompositeRow_Rgb2Rgb_Blend_Clip = CompositeRow<OpaquePixels, ToRgb, ByMode, Required>;
constexpr auto QxCompositeRow_Rgb2Rgb_Blend_NoClip = CompositeRow<OpaquePixels, ToRgb, ByMode, None>;
constexpr auto QxCompositeRow_Rgb2Rgb_NoBlend_Clip = CompositeRow<OpaquePixels, ToRgb, Never, Required>;
// With equal source and destination steps this row is a single memmove, so 100 pixels of 3 bytes
// move 300 bytes at once. With steps of 4 the fourth byte is copied as well. Unequal steps, such
// as 4 onto 3, go pixel by pixel.
constexpr auto QxCompositeRow_Rgb2Rgb_NoBlend_NoClip = CompositeRow<OpaquePixels, ToRgb, Never, None>;
constexpr auto QxCompositeRow_Argb2Gray = CompositeRow<AlphaPixels, ToGray, ByMode>;
constexpr auto QxCompositeRow_Argb2Graya = CompositeRow<AlphaPixels, ToGraya, ByMode>;
constexpr auto QxCompositeRow_Rgb2Gray = CompositeRow<OpaquePixels, ToGray, ByMode>;
constexpr auto QxCompositeRow_Rgb2Graya = CompositeRow<OpaquePixels, ToGraya, ByMode>;
// Reads the source bytes as grays themselves, without a palette lookup.
constexpr auto QxCompositeRow_Gray2Gray = CompositeRow<OpaquePixels, ToGray, ByMode>;
constexpr auto QxCompositeRow_Argb2Mask = CompositeRow<AlphaPixels, ToMask, Never>;
constexpr auto QxCompositeRow_Rgba2Mask = CompositeRow<AlphaPixels, ToMask, Never>;
// A mask destination takes only coverage, and an opaque source's alpha is the clip or 255, so the
// source pixels are never read. That is why the 1-bit palette table can use this row too.
constexpr auto QxCompositeRow_Rgb2Mask = CompositeRow<OpaquePixels, ToMask, Never>;

// RGB sources onto pixels that have red first.
constexpr auto QxCompositeRow_Argb2Argb_RgbByteOrder = CompositeRow<AlphaPixels, ToArgb, ByMode, Optional, Rgb>;
constexpr auto QxCompositeRow_Argb2Rgb_Blend_RgbByteOrder = CompositeRow<AlphaPixels, ToRgb, ByMode, Optional, Rgb>;
constexpr auto QxCompositeRow_Argb2Rgb_NoBlend_RgbByteOrder = CompositeRow<AlphaPixels, ToRgb, Never, Optional, Rgb>;
constexpr auto QxCompositeRow_Rgb2Argb_Blend_Clip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToArgb, ByMode, Required, Rgb>;
constexpr auto QxCompositeRow_Rgb2Argb_Blend_NoClip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToArgb, ByMode, None, Rgb>;
constexpr auto QxCompositeRow_Rgb2Argb_NoBlend_Clip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToArgb, Never, Required, Rgb>;
constexpr auto QxCompositeRow_Rgb2Argb_NoBlend_NoClip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToArgb, Never, None, Rgb>;
constexpr auto QxCompositeRow_Rgb2Rgb_Blend_Clip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToRgb, ByMode, Required, Rgb>;
constexpr auto QxCompositeRow_Rgb2Rgb_Blend_NoClip_RgbByteOrder = CompositeRow<OpaquePixels, ToRgb, ByMode, None, Rgb>;
constexpr auto QxCompositeRow_Rgb2Rgb_NoBlend_Clip_RgbByteOrder =
    CompositeRow<OpaquePixels, ToRgb, Never, Required, Rgb>;
// Never takes the memmove path, even with equal steps, because bytes 0 and 2 must change places:
// the source's blue at 0 goes to the destination's byte 2.
constexpr auto QxCompositeRow_Rgb2Rgb_NoBlend_NoClip_RgbByteOrder = CompositeRow<OpaquePixels, ToRgb, Never, None, Rgb>;

// CMYK sources.
constexpr auto QxCompositeRow_Cmyka2Cmyka = CompositeRow<AlphaPixels, ToCmyka, ByMode>;
constexpr auto QxCompositeRow_Cmyka2Cmyk_Blend = CompositeRow<AlphaPixels, ToCmyk, ByMode>;
constexpr auto QxCompositeRow_Cmyka2Cmyk_NoBlend = CompositeRow<AlphaPixels, ToCmyk, Never>;
constexpr auto QxCompositeRow_Cmyk2Cmyka_Blend_Clip = CompositeRow<OpaquePixels, ToCmyka, ByMode, Required>;
constexpr auto QxCompositeRow_Cmyk2Cmyka_Blend_NoClip = CompositeRow<OpaquePixels, ToCmyka, ByMode, None>;
constexpr auto QxCompositeRow_Cmyk2Cmyka_NoBlend_Clip = CompositeRow<OpaquePixels, ToCmyka, Never, Required>;
constexpr auto QxCompositeRow_Cmyk2Cmyka_NoBlend_NoClip = CompositeRow<OpaquePixels, ToCmyka, Never, None>;
// Separable modes work on light, not ink, so each component is complemented before blending and
// again after. When multiplying, a backdrop of full ink, 255, enters as 0, the product is 0, and
// the result is 255 again: full ink stays full.
constexpr auto QxCompositeRow_Cmyk2Cmyk_Blend_Clip = CompositeRow<OpaquePixels, ToCmyk, ByMode, Required>;
constexpr auto QxCompositeRow_Cmyk2Cmyk_Blend_NoClip = CompositeRow<OpaquePixels, ToCmyk, ByMode, None>;
constexpr auto QxCompositeRow_Cmyk2Cmyk_NoBlend_Clip = CompositeRow<OpaquePixels, ToCmyk, Never, Required>;
constexpr auto QxCompositeRow_Cmyk2Cmyk_NoBlend_NoClip = CompositeRow<OpaquePixels, ToCmyk, Never, None>;
constexpr auto QxCompositeRow_Cmyka2Argb = CompositeRow<AlphaPixels, ToArgb, ByMode>;
constexpr auto QxCompositeRow_Cmyka2Rgb_Blend = CompositeRow<AlphaPixels, ToRgb, ByMode>;
// Takes its clip as Optional and tests it for null at run time, so one function does for clipped
// and unclipped requests.
constexpr auto QxCompositeRow_Cmyk2Argb_Blend = CompositeRow<OpaquePixels, ToArgb, ByMode>;
constexpr auto QxCompositeRow_Cmyk2Rgb_Blend = CompositeRow<OpaquePixels, ToRgb, ByMode>;
constexpr auto QxCompositeRow_Cmyka2Rgb_NoBlend = CompositeRow<AlphaPixels, ToRgb, Never>;
constexpr auto QxCompositeRow_Cmyk2Argb_NoBlend = CompositeRow<OpaquePixels, ToArgb, Never>;
constexpr auto QxCompositeRow_Cmyk2Rgb_NoBlend = CompositeRow<OpaquePixels, ToRgb, Never>;
// Looks at the source's alpha row at run time: null means opaque pixels. One function thus serves
// CMYK sources with and without alpha, and the chooser need not tell them apart.
constexpr auto QxCompositeRow_Cmyka2Gray = CompositeRowByAlpha<Pixels, ToGray, ByMode>;
// The last argument applies only when the alpha row is null. A pixel with full coverage is then
// copied whatever the mode, and one with coverage 128 over a visible backdrop is blended. With an
// alpha row the mode applies throughout.
constexpr auto QxCompositeRow_Cmyka2Graya = CompositeRowByAlpha<Pixels, ToGraya, ByMode, Bgr, Edges>;
constexpr auto QxCompositeRow_Cmyka2Mask = CompositeRowByAlpha<Pixels, ToMask, Never>;

// Any number of inks onto the same.
constexpr auto QxCompositeRectRow_Alpha_SrcAlpha = CompositeRow<AlphaPixels, ToInksa, ByMode>;
// Inks count their components by the destination step, so every byte of the step is painted as
// ink. The alpha must therefore lie in a row of its own, not inside the pixel.
constexpr auto QxCompositeRectRow_Alpha_Blend_Clip = CompositeRow<OpaquePixels, ToInksa, ByMode, Required>;
constexpr auto QxCompositeRectRow_Alpha_Blend_NoClip = CompositeRow<OpaquePixels, ToInksa, ByMode, None>;
constexpr auto QxCompositeRectRow_Alpha_NoBlend_Clip = CompositeRow<OpaquePixels, ToInksa, Never, Required>;
constexpr auto QxCompositeRectRow_Alpha_NoBlend_NoClip = CompositeRow<OpaquePixels, ToInksa, Never, None>;
// In a non-separable mode the blending ink rows return without painting, and the destination keeps
// its pixels.
constexpr auto QxCompositeRectRow_Blend_Clip = CompositeRow<OpaquePixels, ToInks, ByMode, Required>;
constexpr auto QxCompositeRectRow_Blend_NoClip = CompositeRow<OpaquePixels, ToInks, ByMode, None>;
constexpr auto QxCompositeRectRow_NoBlend_Clip = CompositeRow<OpaquePixels, ToInks, Never, Required>;
constexpr auto QxCompositeRectRow_NoBlend_NoClip = CompositeRow<OpaquePixels, ToInks, Never, None>;

// Palette sources. Onto colour they ignore the blend mode.
constexpr auto QxCompositeRow_1bppPal2Gray = CompositeRow<BitIndexes, ToGray, ByMode>;
// Over a transparent backdrop with coverage 128, the united alpha is 128 and the weight 128 * 255
// / 128 = 255, so the blend result replaces the pixel's gray outright. Edges would copy the
// source's gray there instead.
constexpr auto QxCompositeRow_1bppPal2Graya = CompositeRow<BitIndexes, ToGraya, EdgesEvenOnNothing>;
constexpr auto QxCompositeRow_1bppRgb2Rgb_NoBlend = CompositeRow<BitIndexes, ToRgb, Never>;
constexpr auto QxCompositeRow_1bppRgb2Rgba_NoBlend = CompositeRow<BitIndexes, ToArgb, Never>;
constexpr auto QxCompositeRow_1bppRgb2Argb_NoBlend = CompositeRow<BitIndexes, ToArgb, Never>;
constexpr auto QxCompositeRow_1bppCmyk2Cmyk_NoBlend = CompositeRow<BitIndexes, ToCmyk, Never>;
constexpr auto QxCompositeRow_1bppCmyk2Cmyka_NoBlend = CompositeRow<BitIndexes, ToCmyka, Never>;
constexpr auto QxCompositeRow_1bppRgb2Rgb_NoBlend_RgbByteOrder = CompositeRow<BitIndexes, ToRgb, Never, Optional, Rgb>;
constexpr auto QxCompositeRow_1bppRgb2Argb_NoBlend_RgbByteOrder =
    CompositeRow<BitIndexes, ToArgb, Never, Optional, Rgb>;
constexpr auto QxCompositeRow_8bppPal2Gray = CompositeRowByAlpha<ByteIndexes, ToGray, ByMode>;
constexpr auto QxCompositeRow_8bppPal2Graya =
    CompositeRowByAlpha<ByteIndexes, ToGraya, ByMode, Bgr, EdgesEvenOnNothing>;
constexpr auto QxCompositeRow_8bppRgb2Rgb_NoBlend = CompositeRowByAlpha<ByteIndexes, ToRgb, Never>;
constexpr auto QxCompositeRow_8bppRgb2Rgba_NoBlend = CompositeRowByAlpha<ByteIndexes, ToArgb, Never>;
constexpr auto QxCompositeRow_8bppRgb2Argb_NoBlend = CompositeRowByAlpha<ByteIndexes, ToArgb, Never>;
constexpr auto QxCompositeRow_8bppCmyk2Cmyk_NoBlend = CompositeRowByAlpha<ByteIndexes, ToCmyk, Never>;
constexpr auto QxCompositeRow_8bppCmyk2Cmyka_NoBlend = CompositeRowByAlpha<ByteIndexes, ToCmyka, Never>;
constexpr auto QxCompositeRow_8bppRgb2Rgb_NoBlend_RgbByteOrder = CompositeRowByAlpha<ByteIndexes, ToRgb, Never, Rgb>;
constexpr auto QxCompositeRow_8bppRgb2Argb_NoBlend_RgbByteOrder = CompositeRowByAlpha<ByteIndexes, ToArgb, Never, Rgb>;

// One colour through a mask. Onto gray it ignores the blend mode.
constexpr auto QxCompositeRow_BitMask2Mask = CompositeRow<BitMask, ToMask, Never>;
// Clear bits are skipped before any alpha is worked out, so their pixels stay untouched. Set bits
// paint the colour with its own alpha scaled by the clip.
constexpr auto QxCompositeRow_BitMask2Gray = CompositeRow<BitMask, ToGray, Never>;
constexpr auto QxCompositeRow_BitMask2Graya = CompositeRow<BitMask, ToGraya, Never>;
constexpr auto QxCompositeRow_BitMask2Rgb = CompositeRow<BitMask, ToRgb, ByMode>;
constexpr auto QxCompositeRow_BitMask2Argb = CompositeRow<BitMask, ToArgb, ByMode>;
constexpr auto QxCompositeRow_BitMask2Cmyk = CompositeRow<BitMask, ToCmyk, ByMode>;
constexpr auto QxCompositeRow_BitMask2Cmyka = CompositeRow<BitMask, ToCmyka, ByMode>;
constexpr auto QxCompositeRow_BitMask2Rgb_RgbByteOrder = CompositeRow<BitMask, ToRgb, ByMode, Optional, Rgb>;
constexpr auto QxCompositeRow_BitMask2Argb_RgbByteOrder = CompositeRow<BitMask, ToArgb, ByMode, Optional, Rgb>;
// Visits each pixel, and the mask byte, the clip and the colour's alpha together scale the
// coverage. A mask byte of 0 gives alpha 0, which leaves the destination's coverage as it was.
constexpr auto QxCompositeRow_ByteMask2Mask = CompositeRow<ByteMask, ToMask, Never>;
constexpr auto QxCompositeRow_ByteMask2Gray = CompositeRow<ByteMask, ToGray, Never>;
constexpr auto QxCompositeRow_ByteMask2Graya = CompositeRow<ByteMask, ToGraya, Never>;
constexpr auto QxCompositeRow_ByteMask2Rgb = CompositeRow<ByteMask, ToRgb, ByMode>;
constexpr auto QxCompositeRow_ByteMask2Argb = CompositeRow<ByteMask, ToArgb, ByMode>;
constexpr auto QxCompositeRow_ByteMask2Cmyk = CompositeRow<ByteMask, ToCmyk, ByMode>;
constexpr auto QxCompositeRow_ByteMask2Cmyka = CompositeRow<ByteMask, ToCmyka, ByMode>;
constexpr auto QxCompositeRow_ByteMask2Rgb_RgbByteOrder = CompositeRow<ByteMask, ToRgb, ByMode, Optional, Rgb>;
constexpr auto QxCompositeRow_ByteMask2Argb_RgbByteOrder = CompositeRow<ByteMask, ToArgb, ByMode, Optional, Rgb>;
constexpr auto QxCompositeRow_ByteMask2Rgba = CompositeRow<ByteMask, ToArgb, ByMode>;

// The rows for sources of 24 bits or more onto one colour model.
struct DirectRows {
  // `request.clipped` matters only for opaque sources. The rows for sources with alpha test the
  // clip themselves, so they are told apart by blend mode at most.
  RowFunction For(const RowRequest& request) const {
    const bool blends = request.blend != QxBlendMode::Normal;
    if (IsAlphaFormat(request.source_format))
      return IsAlphaFormat(request.dest_format) ? alpha_onto_alpha : alpha_onto_opaque[blends];
    // The index counts blending as 2 and a clip as 1: Normal with a clip gives 1, another mode
    // without a clip gives 2, and with one gives 3.
    return (IsAlphaFormat(request.dest_format) ? opaque_onto_alpha : opaque_onto_opaque)[2 * blends + request.clipped];
  }

  // One row is enough here, since it tests both the blend mode and the clip when it runs.
  RowFunction alpha_onto_alpha;
  // Normal, then blending; where there are four, each first without and then with a clip.
  std::array<RowFunction, 2> alpha_onto_opaque;
  std::array<RowFunction, 4> opaque_onto_alpha;
  std::array<RowFunction, 4> opaque_onto_opaque;
};

// The order inside each array is the index that For computes. All entries have the same type, so a
// swapped pair would still compile, yet could send an unclipped request to a row that reads a null
// clip.
constexpr DirectRows kRgbRows{
    .alpha_onto_alpha = QxCompositeRow_Argb2Argb,
    .alpha_onto_opaque = {QxCompositeRow_Argb2Rgb_NoBlend, QxCompositeRow_Argb2Rgb_Blend},
    .opaque_onto_alpha = {QxCompositeRow_Rgb2Argb_NoBlend_NoClip, QxCompositeRow_Rgb2Argb_NoBlend_Clip,
                          QxCompositeRow_Rgb2Argb_Blend_NoClip, QxCompositeRow_Rgb2Argb_Blend_Clip},
    .opaque_onto_opaque = {QxCompositeRow_Rgb2Rgb_NoBlend_NoClip, QxCompositeRow_Rgb2Rgb_NoBlend_Clip,
                           QxCompositeRow_Rgb2Rgb_Blend_NoClip, QxCompositeRow_Rgb2Rgb_Blend_Clip},
};

constexpr DirectRows kRedFirstRows{
    .alpha_onto_alpha = QxCompositeRow_Argb2Argb_RgbByteOrder,
    .alpha_onto_opaque = {QxCompositeRow_Argb2Rgb_NoBlend_RgbByteOrder, QxCompositeRow_Argb2Rgb_Blend_RgbByteOrder},
    .opaque_onto_alpha = {QxCompositeRow_Rgb2Argb_NoBlend_NoClip_RgbByteOrder,
                          QxCompositeRow_Rgb2Argb_NoBlend_Clip_RgbByteOrder,
                          QxCompositeRow_Rgb2Argb_Blend_NoClip_RgbByteOrder,
                          QxCompositeRow_Rgb2Argb_Blend_Clip_RgbByteOrder},
    .opaque_onto_opaque = {QxCompositeRow_Rgb2Rgb_NoBlend_NoClip_RgbByteOrder,
                           QxCompositeRow_Rgb2Rgb_NoBlend_Clip_RgbByteOrder,
                           QxCompositeRow_Rgb2Rgb_Blend_NoClip_RgbByteOrder,
                           QxCompositeRow_Rgb2Rgb_Blend_Clip_RgbByteOrder},
};

// Serves every direct source onto CMYK pixels, RGB ones included, because the source pixels have
// been converted to CMYK before a row sees them.
constexpr DirectRows kCmykRows{
    .alpha_onto_alpha = QxCompositeRow_Cmyka2Cmyka,
    .alpha_onto_opaque = {QxCompositeRow_Cmyka2Cmyk_NoBlend, QxCompositeRow_Cmyka2Cmyk_Blend},
    .opaque_onto_alpha = {QxCompositeRow_Cmyk2Cmyka_NoBlend_NoClip, QxCompositeRow_Cmyk2Cmyka_NoBlend_Clip,
                          QxCompositeRow_Cmyk2Cmyka_Blend_NoClip, QxCompositeRow_Cmyk2Cmyka_Blend_Clip},
    .opaque_onto_opaque = {QxCompositeRow_Cmyk2Cmyk_NoBlend_NoClip, QxCompositeRow_Cmyk2Cmyk_NoBlend_Clip,
                           QxCompositeRow_Cmyk2Cmyk_Blend_NoClip, QxCompositeRow_Cmyk2Cmyk_Blend_Clip},
};

// Each row stands in both the unclipped and the clipped place, because it decides about the clip
// itself.
constexpr DirectRows kCmykOntoRgbRows{
    .alpha_onto_alpha = QxCompositeRow_Cmyka2Argb,
    .alpha_onto_opaque = {QxCompositeRow_Cmyka2Rgb_NoBlend, QxCompositeRow_Cmyka2Rgb_Blend},
    .opaque_onto_alpha = {QxCompositeRow_Cmyk2Argb_NoBlend, QxCompositeRow_Cmyk2Argb_NoBlend,
                          QxCompositeRow_Cmyk2Argb_Blend, QxCompositeRow_Cmyk2Argb_Blend},
    .opaque_onto_opaque = {QxCompositeRow_Cmyk2Rgb_NoBlend, QxCompositeRow_Cmyk2Rgb_NoBlend,
                           QxCompositeRow_Cmyk2Rgb_Blend, QxCompositeRow_Cmyk2Rgb_Blend},
};

// Inks with alpha have no row onto inks without it. The null entries pass through For to the
// caller, who sees the same answer as for an unsupported pair of formats.
constexpr DirectRows kInkRows{
    .alpha_onto_alpha = QxCompositeRectRow_Alpha_SrcAlpha,
    .alpha_onto_opaque = {nullptr, nullptr},
    .opaque_onto_alpha = {QxCompositeRectRow_Alpha_NoBlend_NoClip, QxCompositeRectRow_Alpha_NoBlend_Clip,
                          QxCompositeRectRow_Alpha_Blend_NoClip, QxCompositeRectRow_Alpha_Blend_Clip},
    .opaque_onto_opaque = {QxCompositeRectRow_NoBlend_NoClip, QxCompositeRectRow_NoBlend_Clip,
                           QxCompositeRectRow_Blend_NoClip, QxCompositeRectRow_Blend_Clip},
};

// The rows for one kind of palette, mask or solid source.
struct RowsByDestination {
  // The order of the tests matters. The mask is itself an 8-bit format and must be caught before
  // the gray rows, and 8-bit formats with the CMYK flag must reach the gray rows before the CMYK
  // test. Byte order counts only for RGB destinations.
  RowFunction For(const RowRequest& request) const {
    const QxPixelFormat dest = request.dest_format;
    if (dest == QxFormat8bppMask)
      return mask;
    if (BitsPerPixel(dest) == 8)
      return IsAlphaFormat(dest) ? graya : gray;
    if (IsCmykFormat(dest))
      return IsAlphaFormat(dest) ? cmyka : cmyk;
    if (!IsAlphaFormat(dest))
      return request.rgb_byte_order ? rgb_red_first : rgb;
    // A null row stays null even when red comes first, so a table without an `rgba` row refuses
    // that format in both byte orders. Otherwise both formats with alpha share `argb_red_first`.
    const RowFunction row = dest == QxFormatArgb ? argb : rgba;
    return row && request.rgb_byte_order ? argb_red_first : row;
  }

  // An entry may be null, which means that the combination is not supported.
  RowFunction mask, gray, graya, rgb, rgba, argb, cmyk, cmyka, rgb_red_first, argb_red_first;
};

// These sources have no alpha row, so each one is painted as opaque under its clip.
constexpr RowsByDestination kBitPaletteRows{
    .mask = QxCompositeRow_Rgb2Mask,
    .gray = QxCompositeRow_1bppPal2Gray,
    .graya = QxCompositeRow_1bppPal2Graya,
    .rgb = QxCompositeRow_1bppRgb2Rgb_NoBlend,
    .rgba = QxCompositeRow_1bppRgb2Rgba_NoBlend,
    .argb = QxCompositeRow_1bppRgb2Argb_NoBlend,
    .cmyk = QxCompositeRow_1bppCmyk2Cmyk_NoBlend,
    .cmyka = QxCompositeRow_1bppCmyk2Cmyka_NoBlend,
    .rgb_red_first = QxCompositeRow_1bppRgb2Rgb_NoBlend_RgbByteOrder,
    .argb_red_first = QxCompositeRow_1bppRgb2Argb_NoBlend_RgbByteOrder,
};

// The mask row was named for CMYK, but fits here because it reads no colour: it needs only the
// alpha row, or its absence.
constexpr RowsByDestination kBytePaletteRows{
    .mask = QxCompositeRow_Cmyka2Mask,
    .gray = QxCompositeRow_8bppPal2Gray,
    .graya = QxCompositeRow_8bppPal2Graya,
    .rgb = QxCompositeRow_8bppRgb2Rgb_NoBlend,
    .rgba = QxCompositeRow_8bppRgb2Rgba_NoBlend,
    .argb = QxCompositeRow_8bppRgb2Argb_NoBlend,
    .cmyk = QxCompositeRow_8bppCmyk2Cmyk_NoBlend,
    .cmyka = QxCompositeRow_8bppCmyk2Cmyka_NoBlend,
    .rgb_red_first = QxCompositeRow_8bppRgb2Rgb_NoBlend_RgbByteOrder,
    .argb_red_first = QxCompositeRow_8bppRgb2Argb_NoBlend_RgbByteOrder,
};

// With `rgba` null, a bit mask has a row onto an alpha format of RGB colour only if that format is
// QxFormatArgb.
constexpr RowsByDestination kBitMaskRows{
    .mask = QxCompositeRow_BitMask2Mask,
    .gray = QxCompositeRow_BitMask2Gray,
    .graya = QxCompositeRow_BitMask2Graya,
    .rgb = QxCompositeRow_BitMask2Rgb,
    .rgba = nullptr,
    .argb = QxCompositeRow_BitMask2Argb,
    .cmyk = QxCompositeRow_BitMask2Cmyk,
    .cmyka = QxCompositeRow_BitMask2Cmyka,
    .rgb_red_first = QxCompositeRow_BitMask2Rgb_RgbByteOrder,
    .argb_red_first = QxCompositeRow_BitMask2Argb_RgbByteOrder,
};

// Unlike bit masks, byte masks do have an `rgba` row; it is the same instance as `argb`.
constexpr RowsByDestination kByteMaskRows{
    .mask = QxCompositeRow_ByteMask2Mask,
    .gray = QxCompositeRow_ByteMask2Gray,
    .graya = QxCompositeRow_ByteMask2Graya,
    .rgb = QxCompositeRow_ByteMask2Rgb,
    .rgba = QxCompositeRow_ByteMask2Rgba,
    .argb = QxCompositeRow_ByteMask2Argb,
    .cmyk = QxCompositeRow_ByteMask2Cmyk,
    .cmyka = QxCompositeRow_ByteMask2Cmyka,
    .rgb_red_first = QxCompositeRow_ByteMask2Rgb_RgbByteOrder,
    .argb_red_first = QxCompositeRow_ByteMask2Argb_RgbByteOrder,
};

// With Clip::None the row ignores a clip, whatever the request says, and paints each pixel of its
// width with the colour's alpha. Going through ToGray suits a mask because, in the Normal mode,
// mixing 255 into it adds coverage: a byte of 0 painted at alpha 128 becomes 128.
template <class Dest, Order kOrder = Bgr>
constexpr RowFunction kSolidRow = CompositeRow<SolidColor, Dest, ByMode, None, kOrder>;

// On a mask, a rectangle is the gray 255.
constexpr RowsByDestination kSolidRows{
    .mask = kSolidRow<ToGray>,
    .gray = kSolidRow<ToGray>,
    .graya = kSolidRow<ToGraya>,
    .rgb = kSolidRow<ToRgb>,
    .rgba = kSolidRow<ToArgb>,
    .argb = kSolidRow<ToArgb>,
    .cmyk = kSolidRow<ToCmyk>,
    .cmyka = kSolidRow<ToCmyka>,
    .rgb_red_first = nullptr,
    .argb_red_first = nullptr,
};

// For sources of more than 8 bits onto 8-bit destinations. Blend mode and clip are not asked for,
// because these rows test the clip when they run and, except onto a mask, the mode too.
RowFunction ChooseDirectRowOntoBytes(QxPixelFormat source, QxPixelFormat dest) {
  // CMYK sources come first, as their rows find out about the source's alpha at run time and only
  // the destination matters here.
  if (IsCmykFormat(source)) {
    if (dest == QxFormat8bppMask)
      return QxCompositeRow_Cmyka2Mask;
    return IsAlphaFormat(dest) ? QxCompositeRow_Cmyka2Graya : QxCompositeRow_Cmyka2Gray;
  }
  if (dest == QxFormat8bppMask) {
    // Both names for sources with alpha lead to the same instance, so this test does not change
    // what is painted.
    if (source == QxFormatArgb)
      return QxCompositeRow_Argb2Mask;
    return IsAlphaFormat(source) ? QxCompositeRow_Rgba2Mask : QxCompositeRow_Rgb2Mask;
  }
  if (IsAlphaFormat(source))
    return IsAlphaFormat(dest) ? QxCompositeRow_Argb2Graya : QxCompositeRow_Argb2Gray;
  return IsAlphaFormat(dest) ? QxCompositeRow_Rgb2Graya : QxCompositeRow_Rgb2Gray;
}

RowFunction ChooseDirectRow(const RowRequest& request) {
  // Must come before the CMYK test, since an 8-bit format can carry the CMYK flag and yet has one
  // byte to paint, not four.
  if (BitsPerPixel(request.dest_format) == 8)
    return ChooseDirectRowOntoBytes(request.source_format, request.dest_format);
  if (IsCmykFormat(request.dest_format))
    return kCmykRows.For(request);
  // Comes before the look at the source's model, so CMYK sources use these rows too; their colours
  // are already RGB by then.
  if (request.rgb_byte_order)
    return kRedFirstRows.For(request);
  return (IsCmykFormat(request.source_format) ? kCmykOntoRgbRows : kRgbRows).For(request);
}

}  // namespace
}  // namespace composite

// Callers must be ready for null, which can come from the tests here or from an empty table entry.
// Each test relies on the earlier ones having taken their cases out, so their order is part of the
// logic.
RowFunction ChooseCompositeRow(const RowRequest& request) {
  using namespace composite;
  const QxPixelFormat source = request.source_format;
  const QxPixelFormat dest = request.dest_format;
  // Destinations of less than 8 bits have no row. The solid source is exempt from the validity
  // test because it stands for a rectangle, not for pixels in some format.
  if (!IsValidFormat(dest) || BitsPerPixel(dest) < 8 || (source != kSolidColorSource && !IsValidFormat(source)))
    return nullptr;
  // Inks are not converted between formats: the two must be equal once alpha is left aside.
  // Component formats on either side are settled here and never reach the tables below.
  if (IsComponentFormat(source) || IsComponentFormat(dest))
    return WithAlphaChannel(source) == WithAlphaChannel(dest) ? kInkRows.For(request) : nullptr;
  if (source == kSolidColorSource)
    return kSolidRows.For(request);
  // Masks have 1 or 8 bits like palette sources, so they must be taken out before the test on
  // depth, or their bits would be looked up as colours.
  if (IsMaskFormat(source))
    return (source == QxFormat1bppMask ? kBitMaskRows : kByteMaskRows).For(request);
  // Only this exact pair skips the palette. A gray source onto another destination goes on to the
  // byte palette rows, which look up each byte in the prepared palette.
  if (source == QxFormat8bppGray && dest == QxFormat8bppGray)
    return QxCompositeRow_Gray2Gray;
  if (BitsPerPixel(source) <= 8)
    return (BitsPerPixel(source) == 1 ? kBitPaletteRows : kBytePaletteRows).For(request);
  return ChooseDirectRow(request);
}
