/*
 * Turns colours and palettes into the bytes that rows paint, and finds the index or bit that
 * stands for a colour in a palette bitmap. Preparation goes through the caller's translator into
 * the destination's paint model. The searches prefer an exact palette entry and otherwise compare
 * colours by their opaque RGB look.
 */
#include "graphics/composite/paint_color.h"

#include <algorithm>

namespace {

uint32_t OpaqueArgb(uint32_t color, bool cmyk) {
  return FromPixel(ColorTranslator().Convert(color, cmyk, ColorModel::Rgb), false);
}

}  // namespace

std::optional<PixelBytes> QxCompositorPrepareColor(QxPixelFormat dest_format, uint32_t color, bool cmyk,
                                                   const ColorTranslator& translator) {
  if (IsMaskFormat(dest_format))
    return PixelBytes{kOpaque};
  const ColorModel model = PaintModelOf(dest_format);
  if (!translator.CanConvert(cmyk ? ColorModel::Cmyk : ColorModel::Rgb, model))
    return std::nullopt;
  PixelBytes pixel = translator.Convert(color, cmyk, model);
  if (model == ColorModel::Gray && IsCmykFormat(dest_format))
    pixel[0] = 255 - pixel[0];
  return pixel;
}

PreparedPalette QxCompositorPreparePalette(QxPixelFormat source_format, QxPixelFormat dest_format,
                                           std::span<const uint32_t> palette, const ColorTranslator& translator) {
  const ColorModel model = PaintModelOf(dest_format);
  const bool cmyk = IsCmykFormat(source_format);
  const bool two_levels = BitsPerPixel(source_format) == 1;
  PreparedPalette prepared{};
  // A 1-bit source fills only entries 0 and 1; the rest stay zero.
  for (size_t i = 0; i < (two_levels ? 2 : prepared.size()); ++i) {
    // Entries that the palette lacks are made from their index. As grays, index 1 of a 1-bit
    // source gives 1 * 255 = 255 and index 100 of an 8-bit one gives 100.
    if (i < palette.size())
      prepared[i] = translator.Convert(palette[i], cmyk, model);
    else if (translator.HasTransform() || model == ColorModel::Gray)
      prepared[i] = translator.Convert(ColorModel::Gray, {static_cast<uint8_t>(two_levels ? i * 255 : i)}, model);
    else
      prepared[i] = translator.Convert(DefaultPaletteEntry(source_format, static_cast<int>(i)), cmyk, model);
  }
  return prepared;
}

uint8_t PaletteIndexForColor(const CQX_DIBSource& bitmap, uint32_t color, bool cmyk,
                             const ColorTranslator& translator) {
  // A transform onto 8 bits yields gray.
  if (translator.HasTransform()) {
    const uint8_t gray = translator.Convert(color, cmyk, ColorModel::Gray)[0];
    // The second call has a translator without a transform, so the recursion ends there.
    return PaletteIndexForColor(bitmap, MakeArgb(kOpaque, gray, gray, gray), false, {});
  }
  // Raw values are comparable only within one colour model; -1 sends a mixed pair on to the
  // nearest match.
  if (const int exact = cmyk == bitmap.IsCmyk() ? bitmap.FindPalette(color) : -1; exact >= 0)
    return static_cast<uint8_t>(exact);
  if (!bitmap.IsCmyk())
    return static_cast<uint8_t>(bitmap.FindNearestPaletteIndex(OpaqueArgb(color, cmyk)));
  // `looks` keeps the palette's order, so a position in it is a palette index.
  std::vector<uint32_t> looks;
  for (const uint32_t entry : bitmap.GetPalette())
    looks.push_back(OpaqueArgb(entry, true));
  return static_cast<uint8_t>(NearestPaletteIndex(looks, OpaqueArgb(color, cmyk)));
}

bool BitForColor(const CQX_DIBSource& bitmap, uint32_t color, bool cmyk) {
  const uint32_t argb = OpaqueArgb(color, cmyk);
  if (bitmap.HasPalette())
    return argb == OpaqueArgb(bitmap.GetPalette()[1], bitmap.IsCmyk());
  return cmyk && bitmap.IsCmyk() ? bitmap.FindPalette(color) == 1 : QxSplitArgb(argb).b == 255;
}

bool HasIrregularPalette(const CQX_DIBSource& bitmap) {
  // The count is captured by reference and follows the entries in step. An empty palette counts as
  // regular.
  int index = 0;
  return !std::ranges::all_of(
      bitmap.GetPalette(), [&](uint32_t entry) { return entry == DefaultPaletteEntry(bitmap.GetFormat(), index++); });
}
