/*
 * Runs a row through a compositor in three steps: load the operands, compose, store. The functions
 * differ in the operands they take and the load they call; an operand that a row lacks goes to the
 * load as null or as kAbsent. The chains of && fix the order and end at the first step that
 * answers false, so a refused load is followed by neither Compose nor a store. Parameter order
 * varies from one function to the next, and neighbouring parameters often share a type, so the
 * compiler will not notice two that are exchanged.
 */
#pragma once

#include "graphics/simd/context.h"

// Each of these runs one row through a compositor whose class has the load and the store that it calls. They answer
// false, with the row untouched, for any other compositor's load and for null.
namespace simd {

using Context = CQXHAL_SIMDContext;
using In = Context::In;
using Out = Context::Out;
using Palette = Context::Palette;

// In place of a bit offset, gray or colour component that a row does not have.
inline constexpr int kAbsent = -1;

// Ends a row whose destination has no alpha row of its own. The store is reached only when Compose
// succeeds, and either failure comes back as false.
inline bool Finish(Context& context, Out dest) {
  return context.Compose() && context.StoreRow(dest);
}

// Does the same for a destination with a second row for its alpha, which takes the other store.
// Each entry hands over the same two destination pointers that it gave the load.
inline bool Finish(Context& context, Out dest, Out dest_alpha) {
  return context.Compose() && context.StoreRowWithExtra(dest, dest_alpha);
}

// The two nulls are the destination's alpha row and the source's, in that order. The bit offset
// tells the load where the first pixel lies, since a row of bits need not start on a byte
// boundary.
inline bool QxHalSIMDRow_1bppPalGray(Context* context, In source, Out dest, In clip, Palette palette, int bit_offset) {
  return context && context->LoadPalGrayRow(source, dest, clip, nullptr, nullptr, palette, bit_offset) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_1bppPalGrayAlpha(Context* context, In source, Out dest, In clip, Out dest_alpha,
                                          Palette palette, int bit_offset) {
  // The alpha row goes both to the load, which needs the old values, and to Finish, which selects
  // the store with the extra row.
  return context && context->LoadPalGrayRow(source, dest, clip, dest_alpha, nullptr, palette, bit_offset) &&
         Finish(*context, dest, dest_alpha);
}

inline bool QxHalSIMDRow_1bppPalRgb(Context* context, In source, Out dest, In clip, Palette palette, int bit_offset) {
  return context && context->LoadPalRgbRow(source, dest, clip, nullptr, nullptr, palette, bit_offset) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_1bppPalRgbByteOrder(Context* context, In source, Out dest, In clip, Palette palette,
                                             int bit_offset) {
  // This load has no operands for alpha rows, so there are no nulls to pass.
  return context && context->LoadPalRgbByteOrderRow(source, dest, clip, palette, bit_offset) && Finish(*context, dest);
}

// Here the palette comes before the alpha row, the other way round from the gray function for
// bits.
inline bool QxHalSIMDRow_1bppPalRgbAlpha(Context* context, In source, Out dest, In clip, Palette palette,
                                         Out dest_alpha, int bit_offset) {
  return context && context->LoadPalRgbRow(source, dest, clip, dest_alpha, nullptr, palette, bit_offset) &&
         Finish(*context, dest, dest_alpha);
}

inline bool QxHalSIMDRow_8bppPalGray(Context* context, In source, Out dest, In clip, Palette palette, In source_alpha) {
  // Bits and bytes share one load. kAbsent as the bit offset marks a source of whole bytes; 0
  // would not do, as it is a valid offset into a row of bits.
  return context && context->LoadPalGrayRow(source, dest, clip, nullptr, source_alpha, palette, kAbsent) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_8bppPalGrayAlpha(Context* context, In source, Out dest, In clip, Palette palette,
                                          Out dest_alpha, In source_alpha) {
  return context && context->LoadPalGrayRow(source, dest, clip, dest_alpha, source_alpha, palette, kAbsent) &&
         Finish(*context, dest, dest_alpha);
}

inline bool QxHalSIMDRow_8bppPalRgb(Context* context, In source, Out dest, In clip, Palette palette, In source_alpha) {
  return context && context->LoadPalRgbRow(source, dest, clip, nullptr, source_alpha, palette, kAbsent) &&
         Finish(*context, dest);
}

// Takes no source alpha, because the load has nowhere to put it. A caller that has such a row must
// not expect it to count here.
inline bool QxHalSIMDRow_8bppPalRgbByteOrder(Context* context, In source, Out dest, In clip, Palette palette) {
  return context && context->LoadPalRgbByteOrderRow(source, dest, clip, palette, kAbsent) && Finish(*context, dest);
}

inline bool QxHalSIMDRow_8bppPalRgbAlpha(Context* context, In source, Out dest, In clip, Palette palette,
                                         Out dest_alpha, In source_alpha) {
  return context && context->LoadPalRgbRow(source, dest, clip, dest_alpha, source_alpha, palette, kAbsent) &&
         Finish(*context, dest, dest_alpha);
}

// Either alpha row may be null when that alpha lies within the pixels; the store with the extra
// row is called all the same.
inline bool QxHalSIMDRow_Argb(Context* context, In source, Out dest, In clip, Out dest_alpha, In source_alpha) {
  return context && context->LoadArgbRow(source, dest, clip, dest_alpha, source_alpha) &&
         Finish(*context, dest, dest_alpha);
}

// Shares the load of the function above, with null for the destination's alpha, and therefore ends
// in the plain store.
inline bool QxHalSIMDRow_ArgbNoDestAlpha(Context* context, In source, Out dest, In clip, In source_alpha) {
  return context && context->LoadArgbRow(source, dest, clip, nullptr, source_alpha) && Finish(*context, dest);
}

inline bool QxHalSIMDRow_ArgbNoSrcAlpha(Context* context, In source, Out dest, In clip, Out dest_alpha) {
  return context && context->LoadArgbRow(source, dest, clip, dest_alpha, nullptr) && Finish(*context, dest, dest_alpha);
}

// Has the same parameters as QxHalSIMDRow_ArgbNoDestAlpha but calls a different load, so the two
// cannot stand in for each other: the compositor's class decides which one succeeds.
inline bool QxHalSIMDRow_Argb2Rgb(Context* context, In source, Out dest, In clip, In source_alpha) {
  return context && context->LoadArgb2RgbRow(source, dest, clip, source_alpha) && Finish(*context, dest);
}

inline bool QxHalSIMDRow_SrcDestClip(Context* context, In source, Out dest, In clip) {
  return context && context->LoadSrcDestClipRow(source, dest, clip) && Finish(*context, dest);
}

// The same load as above; only the parameter order differs, with the source last.
inline bool QxHalSIMDRow_DestSrcClip(Context* context, Out dest, In clip, In source) {
  return context && context->LoadSrcDestClipRow(source, dest, clip) && Finish(*context, dest);
}

inline bool QxHalSIMDRow_Rgb2Argb(Context* context, In source, Out dest, In clip, Out dest_alpha) {
  return context && context->LoadRgb2ArgbRow(source, dest, clip, dest_alpha) && Finish(*context, dest, dest_alpha);
}

// What is swapped is the order of the last two parameters, not the colours. The load receives its
// operands in the same order as in QxHalSIMDRow_Rgb2Argb.
inline bool QxHalSIMDRow_Rgb2ArgbSwapped(Context* context, In source, Out dest, Out dest_alpha, In clip) {
  return context && context->LoadRgb2ArgbRow(source, dest, clip, dest_alpha) && Finish(*context, dest, dest_alpha);
}

inline bool QxHalSIMDRow_Rgb2ArgbNoClip(Context* context, In source, Out dest, Out dest_alpha) {
  // The null takes the place of the clip, so the load can be shared with the clipped rows.
  return context && context->LoadRgb2ArgbRow(source, dest, nullptr, dest_alpha) && Finish(*context, dest, dest_alpha);
}

// The one entry that passes a pixel count along with the row; it has neither a clip nor an alpha
// row.
inline bool QxHalSIMDRow_Rgb2RgbNoClip(Context* context, In source, Out dest, int count) {
  return context && context->LoadRgb2RgbNoClipRow(source, dest, count) && Finish(*context, dest);
}

inline bool QxHalSIMDRow_Rgb2Mask(Context* context, Out dest, In clip, In source) {
  return context && context->LoadRgb2MaskRow(dest, clip, source) && Finish(*context, dest);
}

// The load wants alpha before the bit offset, while the parameters here have them the other way
// round. Both are int, so an exchange would compile. Gray is absent because the colour comes as
// three components.
inline bool QxHalSIMDRow_BitMaskToColor(Context* context, In source, Out dest, In clip, int bit_offset, int alpha,
                                        int red, int green, int blue) {
  return context && context->LoadMaskRow(source, dest, clip, nullptr, kAbsent, alpha, bit_offset, red, green, blue) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_BitMaskToGray(Context* context, In source, Out dest, In clip, int gray, int bit_offset,
                                       int alpha) {
  // The three absent values at the end are red, green and blue; gray alone carries the colour.
  return context &&
         context->LoadMaskRow(source, dest, clip, nullptr, gray, alpha, bit_offset, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_BitMaskToGraya(Context* context, In source, Out dest, In clip, Out dest_alpha, int gray,
                                        int bit_offset, int alpha) {
  return context &&
         context->LoadMaskRow(source, dest, clip, dest_alpha, gray, alpha, bit_offset, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest, dest_alpha);
}

// A mask as destination has no colour, so gray and all three components are absent and only alpha
// scales what is added.
inline bool QxHalSIMDRow_BitMaskToMask(Context* context, In source, Out dest, In clip, int bit_offset, int alpha) {
  return context &&
         context->LoadMaskRow(source, dest, clip, nullptr, kAbsent, alpha, bit_offset, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_ByteMaskToColor(Context* context, In source, Out dest, In clip, int alpha, int red, int green,
                                         int blue) {
  // The first kAbsent is the gray value, the second the bit offset, which says that the mask has a
  // byte for each pixel.
  return context && context->LoadMaskRow(source, dest, clip, nullptr, kAbsent, alpha, kAbsent, red, green, blue) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_ByteMaskToGray(Context* context, In source, Out dest, In clip, int gray, int alpha) {
  return context &&
         context->LoadMaskRow(source, dest, clip, nullptr, gray, alpha, kAbsent, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_ByteMaskToGraya(Context* context, In source, Out dest, In clip, Out dest_alpha, int gray,
                                         int alpha) {
  return context &&
         context->LoadMaskRow(source, dest, clip, dest_alpha, gray, alpha, kAbsent, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest, dest_alpha);
}

inline bool QxHalSIMDRow_ByteMaskToMask(Context* context, In source, Out dest, In clip, int alpha) {
  return context &&
         context->LoadMaskRow(source, dest, clip, nullptr, kAbsent, alpha, kAbsent, kAbsent, kAbsent, kAbsent) &&
         Finish(*context, dest);
}

inline bool QxHalSIMDRow_ByteMaskToColorAlpha(Context* context, In source, Out dest, In clip, Out dest_alpha, int alpha,
                                              int red, int green, int blue) {
  return context && context->LoadMaskRow(source, dest, clip, dest_alpha, kAbsent, alpha, kAbsent, red, green, blue) &&
         Finish(*context, dest, dest_alpha);
}

// Fills with one colour, so the first operand points to a single colour and not to a row. The two
// flags describe the destination's alpha apart from the pointer, which may be null even when the
// destination has alpha, namely when that lies in the pixels.
inline bool QxHalSIMDRow_CompositeRect(Context* context, In color, Out dest, Out dest_alpha, bool dest_has_alpha,
                                       bool dest_is_argb, int alpha) {
  return context && context->LoadCompositeRectRow(color, dest, dest_alpha, dest_has_alpha, dest_is_argb, alpha) &&
         Finish(*context, dest, dest_alpha);
}

}  // namespace simd
