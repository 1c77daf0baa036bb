/*
 * Decides whether a kind of row can go through a vector compositor, and runs such rows.
 * ChooseSimdClass finds the class in tables by source and destination format, where None means
 * that no class fits. VectorRow does this once, when it is constructed, and creates the context;
 * Composite then sends each row to one of three Run functions, which pair the class with the entry
 * that has the right operands. Several tests compare class values by size, so they depend on the
 * order of the enumerators in SimdClass.
 */
#include "graphics/simd/vector_rows.h"

#include "graphics/simd/row_entries.h"

namespace {

using namespace simd;
using enum SimdClass;

// Byte order means nothing for a destination of one byte a pixel, so the flag is ignored there.
bool IsRedFirst(const RowRequest& request) {
  return request.rgb_byte_order && BitsPerPixel(request.dest_format) > 8;
}

// The classes for one kind of palette or mask source.
struct ClassesByDestination {
  SimdClass For(const RowRequest& request) const {
    const QxPixelFormat dest = request.dest_format;
    // Destinations of one byte are settled first, before the order of colours is looked at.
    if (BitsPerPixel(dest) == 8)
      return IsMaskFormat(dest) ? mask : IsAlphaFormat(dest) ? graya : gray;
    if (IsRedFirst(request))
      return IsAlphaFormat(dest) ? argb_red_first : rgb_red_first;
    // ARGB keeps its alpha in the pixels. Any other alpha format that gets here has a row for it,
    // which takes a class with one more operand.
    return dest == QxFormatArgb ? argb : IsAlphaFormat(dest) ? rgba : rgb;
  }

  // The tables below are filled by position, so a change of order here has to be made in all of
  // them.
  SimdClass mask, gray, graya, rgb, rgba, argb, rgb_red_first, argb_red_first;
};

// None stands in the place for rgba: a bit mask onto colour with a separate alpha row has no
// class, and the request is turned down.
constexpr ClassesByDestination kBitMaskClasses{
    BitMask2Mask, BitMask2Gray, BitMask2Graya,           BitMask2Rgb,
    None,         BitMask2Argb, BitMask2RgbRgbByteOrder, BitMask2ArgbRgbByteOrder};
constexpr ClassesByDestination kByteMaskClasses{
    ByteMask2Mask, ByteMask2Gray, ByteMask2Graya,           ByteMask2Rgb,
    ByteMask2Rgba, ByteMask2Argb, ByteMask2RgbRgbByteOrder, ByteMask2ArgbRgbByteOrder};
// A mask takes no colours from the palette, so its entry is borrowed from the direct classes. Such
// a row is therefore run by RunDirectRow and not by RunPaletteRow.
constexpr ClassesByDestination kBitPaletteClasses{Rgb2Mask,
                                                  BitPal2Gray,
                                                  BitPal2Graya,
                                                  BitRgb2RgbNoBlend,
                                                  BitRgb2RgbaNoBlend,
                                                  BitRgb2ArgbNoBlend,
                                                  BitRgb2RgbNoBlendRgbByteOrder,
                                                  BitRgb2ArgbNoBlendRgbByteOrder};
constexpr ClassesByDestination kBytePaletteClasses{Cmyka2Mask,
                                                   BytePal2Gray,
                                                   BytePal2Graya,
                                                   ByteRgb2RgbNoBlend,
                                                   ByteRgb2RgbaNoBlend,
                                                   ByteRgb2ArgbNoBlend,
                                                   ByteRgb2RgbNoBlendRgbByteOrder,
                                                   ByteRgb2ArgbNoBlendRgbByteOrder};

// The classes for sources of 24 bits or more onto colour, laid out like the plain rows. A mere copy has none.
struct DirectClasses {
  SimdClass For(const RowRequest& request) const {
    const bool blends = request.blend != QxBlendMode::Normal;
    if (IsAlphaFormat(request.source_format))
      return IsAlphaFormat(request.dest_format) ? alpha_onto_alpha : alpha_onto_opaque[blends];
    // The index counts blending as 2 and clipping as 1: neither is 0, a clip alone 1, blending
    // alone 2 and both 3. Index 0 is the mere copy, hence None at the head of these lists.
    return (IsAlphaFormat(request.dest_format) ? opaque_onto_alpha : opaque_onto_opaque)[2 * blends + request.clipped];
  }

  SimdClass alpha_onto_alpha;
  std::array<SimdClass, 2> alpha_onto_opaque;
  // The table for transforms leaves these two lists at their defaults. It is consulted for ARGB
  // sources only, which have alpha and never reach the lists.
  std::array<SimdClass, 4> opaque_onto_alpha = {};
  std::array<SimdClass, 4> opaque_onto_opaque = {};
};

constexpr DirectClasses kRgbClasses{
    Argb2Argb,
    {Argb2RgbNoBlend, Argb2RgbBlend},
    {None, Rgb2ArgbNoBlendClip, Rgb2ArgbBlendNoClip, Rgb2ArgbBlendClip},
    {None, Rgb2RgbNoBlendClip, Rgb2RgbBlendNoClip, Rgb2RgbBlendClip},
};
constexpr DirectClasses kRedFirstClasses{
    Argb2ArgbRgbByteOrder,
    {Argb2RgbNoBlendRgbByteOrder, Argb2RgbBlendRgbByteOrder},
    {None, Rgb2ArgbNoBlendClipRgbByteOrder, Rgb2ArgbBlendNoClipRgbByteOrder, Rgb2ArgbBlendClipRgbByteOrder},
    {None, Rgb2RgbNoBlendClipRgbByteOrder, Rgb2RgbBlendNoClipRgbByteOrder, Rgb2RgbBlendClipRgbByteOrder},
};
// Converted beforehand, ARGB pixels would lose their alpha.
constexpr DirectClasses kTransformClasses{Argb2ArgbTransform, {Argb2RgbNoBlendTransform, Argb2RgbBlendTransform}};

SimdClass ChooseDirectOntoBytes(QxPixelFormat source, QxPixelFormat dest) {
  if (IsCmykFormat(source))
    return IsMaskFormat(dest) ? Cmyka2Mask : IsAlphaFormat(dest) ? Cmyka2Graya : Cmyka2Gray;
  // What counts for a mask is where the source's alpha lies: in the pixels, in a row of its own,
  // or nowhere.
  if (IsMaskFormat(dest))
    return source == QxFormatArgb ? Argb2Mask : IsAlphaFormat(source) ? Rgba2Mask : Rgb2Mask;
  if (IsAlphaFormat(source))
    return IsAlphaFormat(dest) ? Argb2Graya : Argb2Gray;
  return IsAlphaFormat(dest) ? Rgb2Graya : Rgb2Gray;
}

SimdClass ChooseDirect(const RowRequest& request, bool transformed) {
  // Has to come before the test for a transform, because the classes for gray destinations convert
  // the source themselves and have no separate variants for it.
  if (BitsPerPixel(request.dest_format) == 8)
    return ChooseDirectOntoBytes(request.source_format, request.dest_format);
  // With red first there is no class that transforms ARGB, so that request is turned down. Other
  // sources with a transform use the ordinary classes, on pixels that were converted beforehand.
  if (transformed && request.source_format == QxFormatArgb)
    return IsRedFirst(request) ? None : kTransformClasses.For(request);
  return (IsRedFirst(request) ? kRedFirstClasses : kRgbClasses).For(request);
}

// Each class works with one kind of load, and the entry called here must be one that uses it. The
// groups follow the operands, not the formats.
bool RunDirectRow(SimdClass index, Context* context, const RowArgs& row, Out dest_alpha, In source_alpha) {
  const In source = row.source.data;
  const Out dest = row.dest.data;
  switch (index) {
    case Argb2Argb:
    case Argb2ArgbTransform:
    case Argb2Graya:
    case Cmyka2Graya:
      return QxHalSIMDRow_Argb(context, source, dest, row.clip, dest_alpha, source_alpha);
    case Argb2RgbBlendTransform:
    case Argb2RgbNoBlendTransform:
    case Argb2Gray:
      return QxHalSIMDRow_ArgbNoDestAlpha(context, source, dest, row.clip, source_alpha);
    // An opaque source onto gray with alpha; there is no source alpha to hand on.
    case Rgb2Graya:
      return QxHalSIMDRow_ArgbNoSrcAlpha(context, source, dest, row.clip, dest_alpha);
    case Argb2RgbBlend:
    case Argb2RgbNoBlend:
    case Cmyka2Gray:
      return QxHalSIMDRow_Argb2Rgb(context, source, dest, row.clip, source_alpha);
    case Rgb2ArgbNoBlendClip:
      return QxHalSIMDRow_Rgb2Argb(context, source, dest, row.clip, dest_alpha);
    case Rgb2ArgbBlendClip:
      return QxHalSIMDRow_Rgb2ArgbSwapped(context, source, dest, dest_alpha, row.clip);
    // The class was chosen from the request's clipped flag, so a clip in the row is not looked at
    // in these cases without one.
    case Rgb2ArgbBlendNoClip:
      return QxHalSIMDRow_Rgb2ArgbNoClip(context, source, dest, dest_alpha);
    case Rgb2RgbBlendNoClip:
    case Rgb2RgbBlendNoClipRgbByteOrder:
    // Needs no alpha row although the destination has alpha: ChooseSimdClass turns down red first
    // with a separate alpha, so it lies in the pixels.
    case Rgb2ArgbBlendNoClipRgbByteOrder:
      return QxHalSIMDRow_Rgb2RgbNoClip(context, source, dest, row.width);
    case Rgb2Mask:
      return QxHalSIMDRow_Rgb2Mask(context, dest, row.clip, source);
    case Cmyka2Mask:
      // Only coverage matters to a mask, so the alpha row is passed as the source. The same holds
      // for Rgba2Mask below.
      return QxHalSIMDRow_DestSrcClip(context, dest, row.clip, source_alpha);
    default:
      return QxHalSIMDRow_SrcDestClip(context, index == Rgba2Mask ? source_alpha : source, dest, row.clip);
  }
}

// Gray destinations take the first byte of the colour as it is, while colour destinations take the
// components split from the pixel. Both are worked out up front and the class decides which is
// used.
bool RunOneColorRow(SimdClass index, Context* context, const RowArgs& row, Out dest_alpha) {
  const In mask = row.source.data;
  const Out dest = row.dest.data;
  const int alpha = row.color_alpha;
  const int gray = row.color[0];
  const ArgbComponents color = QxSplitArgb(FromPixel(row.color, false));
  switch (index) {
    case CompositeRect:
      // dest_alpha is null for ARGB, so the flags are derived from the unreduced alpha in the row.
      // ARGB gives true and true with a null pointer; a separate alpha row, whose step is 1, gives
      // true and false with the pointer set.
      return QxHalSIMDRow_CompositeRect(context, row.color.data(), dest, dest_alpha, row.dest_alpha.data != nullptr,
                                        row.dest_alpha.step == 4, alpha);
    case BitMask2Mask:
      // For rows of bits, source_left is the offset of the first pixel's bit.
      return QxHalSIMDRow_BitMaskToMask(context, mask, dest, row.clip, row.source_left, alpha);
    case BitMask2Gray:
      return QxHalSIMDRow_BitMaskToGray(context, mask, dest, row.clip, gray, row.source_left, alpha);
    case BitMask2Graya:
      return QxHalSIMDRow_BitMaskToGraya(context, mask, dest, row.clip, dest_alpha, gray, row.source_left, alpha);
    case BitMask2Argb:
    case BitMask2ArgbRgbByteOrder:
    case BitMask2Rgb:
    case BitMask2RgbRgbByteOrder:
      return QxHalSIMDRow_BitMaskToColor(context, mask, dest, row.clip, row.source_left, alpha, color.r, color.g,
                                         color.b);
    case ByteMask2Mask:
      return QxHalSIMDRow_ByteMaskToMask(context, mask, dest, row.clip, alpha);
    case ByteMask2Gray:
      return QxHalSIMDRow_ByteMaskToGray(context, mask, dest, row.clip, gray, alpha);
    case ByteMask2Graya:
      return QxHalSIMDRow_ByteMaskToGraya(context, mask, dest, row.clip, dest_alpha, gray, alpha);
    case ByteMask2Rgba:
      return QxHalSIMDRow_ByteMaskToColorAlpha(context, mask, dest, row.clip, dest_alpha, alpha, color.r, color.g,
                                               color.b);
    // Byte masks onto colour without a separate alpha row, in either order of colours.
    default:
      return QxHalSIMDRow_ByteMaskToColor(context, mask, dest, row.clip, alpha, color.r, color.g, color.b);
  }
}

// Sources of one bit take source_left as their bit offset and have no source alpha. Sources of one
// byte take the alpha row instead, except with red first.
bool RunPaletteRow(SimdClass index, Context* context, const RowArgs& row, Out dest_alpha, In source_alpha) {
  const In source = row.source.data;
  const Out dest = row.dest.data;
  switch (index) {
    case BitPal2Gray:
      return QxHalSIMDRow_1bppPalGray(context, source, dest, row.clip, row.palette, row.source_left);
    case BitPal2Graya:
      return QxHalSIMDRow_1bppPalGrayAlpha(context, source, dest, row.clip, dest_alpha, row.palette, row.source_left);
    case BitRgb2RgbNoBlend:
    case BitRgb2ArgbNoBlend:
      return QxHalSIMDRow_1bppPalRgb(context, source, dest, row.clip, row.palette, row.source_left);
    case BitRgb2RgbaNoBlend:
      return QxHalSIMDRow_1bppPalRgbAlpha(context, source, dest, row.clip, row.palette, dest_alpha, row.source_left);
    case BitRgb2RgbNoBlendRgbByteOrder:
    case BitRgb2ArgbNoBlendRgbByteOrder:
      return QxHalSIMDRow_1bppPalRgbByteOrder(context, source, dest, row.clip, row.palette, row.source_left);
    case BytePal2Gray:
      return QxHalSIMDRow_8bppPalGray(context, source, dest, row.clip, row.palette, source_alpha);
    case BytePal2Graya:
      return QxHalSIMDRow_8bppPalGrayAlpha(context, source, dest, row.clip, row.palette, dest_alpha, source_alpha);
    case ByteRgb2RgbNoBlend:
    case ByteRgb2ArgbNoBlend:
      return QxHalSIMDRow_8bppPalRgb(context, source, dest, row.clip, row.palette, source_alpha);
    case ByteRgb2RgbaNoBlend:
      return QxHalSIMDRow_8bppPalRgbAlpha(context, source, dest, row.clip, row.palette, dest_alpha, source_alpha);
    default:
      return QxHalSIMDRow_8bppPalRgbByteOrder(context, source, dest, row.clip, row.palette);
  }
}

// Null for an alpha that lies in the pixels.
template <class Byte>
Byte* RowOfItsOwn(const Strided<Byte>& alpha) {
  // A step of 1 means that the alpha values lie side by side. Anything else would be misread by
  // the entries, which take a bare pointer without a step.
  return alpha.step == 1 ? alpha.data : nullptr;
}

}  // namespace

SimdClass ChooseSimdClass(const RowRequest& request, bool transformed) {
  const QxPixelFormat source = request.source_format;
  const QxPixelFormat dest = request.dest_format;
  // A vector class is considered only where a plain row exists for the same request.
  if (!ChooseCompositeRow(request) || IsComponentFormat(dest) || PaintModelOf(dest) == ColorModel::Cmyk)
    return None;
  // The classes for pixels with red first have no operands for alpha rows.
  if (IsRedFirst(request) && (HasSeparateAlpha(source) || HasSeparateAlpha(dest)))
    return None;
  // Has to precede the tests on the source's format, since a solid colour is not a row of pixels.
  // Only a fill in Normal mode onto more than 8 bits has a class.
  if (source == kSolidColorSource)
    return BitsPerPixel(dest) > 8 && request.blend == QxBlendMode::Normal ? CompositeRect : None;
  if (IsMaskFormat(source))
    return (source == QxFormat1bppMask ? kBitMaskClasses : kByteMaskClasses).For(request);
  // Gray onto gray knows no palette.
  if (source == QxFormat8bppGray && dest == QxFormat8bppGray)
    return None;
  // Masks are gone by now, so 8 bits or fewer means palette indexes or gray. The blend mode plays
  // no part in this lookup; the constructor gives it to the factory.
  if (BitsPerPixel(source) <= 8)
    return (BitsPerPixel(source) == 1 ? kBitPaletteClasses : kBytePaletteClasses).For(request);
  return ChooseDirect(request, transformed);
}

VectorRow::VectorRow(const RowRequest& request, int width, ColorTransform transform)
    : class_(ChooseSimdClass(request, transform != nullptr)) {
  // ConvertsSource reads class_, which the initializer has already set. A CMYK pixel of four bytes
  // that goes onto RGB arrives as three bytes, and the context has to be told 3. A class that
  // converts for itself still sees the source's own size, as does one whose destination is a mask.
  const bool arrives_converted =
      (transform || IsCmykFormat(request.source_format)) && !IsMaskFormat(request.dest_format) && !ConvertsSource();
  const int source_bytes = arrives_converted ? ComponentCount(ColorModel::Rgb) : BytesPerPixel(request.source_format);
  context_ =
      QxHalCreateSIMDContext(class_, request.blend, width, source_bytes, BytesPerPixel(request.dest_format), transform);
}

// Two unbroken ranges of SimdClass: the ARGB classes with a transform, and those onto gray. A
// class inserted within either range would be taken for one that converts.
bool VectorRow::ConvertsSource() const {
  return (class_ >= Argb2ArgbTransform && class_ <= Argb2RgbNoBlendTransform) ||
         (class_ >= Argb2Graya && class_ <= Cmyka2Gray);
}

// False means that the row was not composited here, and the caller has to do it another way. This
// covers a request for which there is no context as well as a row that its entry refuses.
bool VectorRow::Composite(const RowArgs& row) {
  // No class has an operand for one source alpha that stands for all pixels.
  if (!context_ || row.source_alpha.step == 0)
    return false;
  const Out dest_alpha = RowOfItsOwn(row.dest_alpha);
  const In source_alpha = RowOfItsOwn(row.source_alpha);
  // The factory table has the classes for direct colours first, then those for one colour, then those for palettes.
  if (class_ >= BitPal2Graya)
    return RunPaletteRow(class_, context_.get(), row, dest_alpha, source_alpha);
  if (class_ >= BitMask2Graya)
    return RunOneColorRow(class_, context_.get(), row, dest_alpha);
  return RunDirectRow(class_, context_.get(), row, dest_alpha, source_alpha);
}
