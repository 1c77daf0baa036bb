// The compositing operations of CQX_DIBitmap.

#include <cstring>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/composite/row_compositor.h"
#include "graphics/raster/clip_region.h"

namespace {

// Shared by CompositeBitmap and CompositeMask. Having nothing to paint counts as success. The
// colour's alpha is tested for masks only, so the colour 0 that CompositeBitmap passes does not
// suppress an image.
bool CompositeArea(CQX_DIBitmap& dest, const BlitArea& wanted, const CQX_DIBSource& source, uint32_t color,
                   const CompositeOptions& options) {
  if (!dest.GetBuffer() || dest.GetBpp() < 8 || HasIrregularPalette(dest))
    return false;
  const CQX_ClipRegion* clip = options.clip;
  const BlitArea area = dest.GetOverlapRect(wanted, source, clip ? &clip->GetBox() : nullptr);
  if (area.IsEmpty() || (source.IsMask() && options.alpha_flag.FillAlpha(color) == 0))
    return true;
  // The clip region's box already limits the area, so coverage rows are needed only when the
  // region is a mask.
  const bool clipped = clip && clip->IsMask();
  CQX_RowCompositor compositor;
  if (!compositor.Init(dest.GetFormat(), {source.GetFormat(), source.GetPalette(), color}, area.width, clipped,
                       options))
    return false;
  for (int y = 0; y < area.height; ++y) {
    // A 1-bit source also passes the bit offset inside its first byte: a source_left of 13 gives
    // 5. Wider pixels start on a byte and pass 0.
    const LineBuffers line{
        .dest = dest.GetWritablePixel(area.dest_left, area.dest_top + y),
        .dest_alpha = dest.GetWritableAlpha(area.dest_left, area.dest_top + y),
        .source = source.GetPixel(area.source_left, area.source_top + y),
        .source_alpha = source.GetAlpha(area.source_left, area.source_top + y),
        .source_left = source.GetBpp() == 1 ? area.source_left % 8 : 0,
        .clip = clipped ? clip->GetCoverage(area.dest_left, area.dest_top + y) : nullptr,
    };
    // Rows above this one have already been composited when this fails.
    if (!line.source || (clipped && !line.clip))
      return false;
    compositor.CompositeLine(line);
  }
  return true;
}

// Single bits are set up to the byte boundaries and whole bytes between them. For 3 to 21, bits 3
// to 7 and 20 to 16 are set singly and one byte is filled. A span inside one byte is finished by
// the bit loops, and memset gets length 0.
void FillBits(CQX_DIBitmap& bitmap, const CQX_RectI& rect, bool value) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = bitmap.GetWritableScanline(y);
    int left = rect.left;
    int right = rect.right;
    while (left < right && left % 8)
      SetRowBit(row, left++, value);
    while (left < right && right % 8)
      SetRowBit(row, --right, value);
    std::memset(row + left / 8, value ? 0xFF : 0, (right - left) / 8);
  }
}

// Replaces the colours, and adds `alpha` to a separate alpha.
void FillUnmixed(CQX_DIBitmap& bitmap, const CQX_RectI& rect, const PixelBytes& pixel, uint8_t alpha) {
  const int width = rect.Width();
  for (int y = rect.top; y < rect.bottom; ++y) {
    FillPixels(bitmap.GetWritablePixel(rect.left, y), pixel, BytesPerPixel(bitmap.GetFormat()), width);
    uint8_t* alphas = bitmap.GetWritableAlpha(rect.left, y);
    // Without a separate alpha the pointer is null and the loop does not run.
    for (int x = 0; alphas && x < width; ++x)
      alphas[x] = UniteAlpha(alphas[x], alpha);
  }
}

// The source is one solid colour, so the lines carry only the destination and its alpha, with no
// source row. No clip is applied either.
bool MixRect(CQX_DIBitmap& bitmap, const CQX_RectI& rect, uint32_t color, const CompositeOptions& options) {
  CQX_RowCompositor compositor;
  if (!compositor.Init(bitmap.GetFormat(), {.format = kSolidColorSource, .color = color}, rect.Width(), false, options))
    return false;
  for (int y = rect.top; y < rect.bottom; ++y)
    compositor.CompositeLine({bitmap.GetWritablePixel(rect.left, y), bitmap.GetWritableAlpha(rect.left, y)});
  return true;
}

}  // namespace

bool CQX_DIBitmap::CompositeBitmap(const BlitArea& area, const CQX_DIBSource& source, const CompositeOptions& options) {
  return !source.IsMask() && CompositeArea(*this, area, source, 0, options);
}

bool CQX_DIBitmap::CompositeMask(const BlitArea& area, const CQX_DIBSource& mask, uint32_t color,
                                 const CompositeOptions& options) {
  return mask.IsMask() && CompositeArea(*this, area, mask, color, options);
}

// Tries the cases from the least mixing to the most general. A fully transparent colour or an
// empty overlap succeeds without touching the bitmap.
bool CQX_DIBitmap::CompositeRect(const CQX_RectI& wanted, uint32_t color, const PaintOptions& options) {
  if (!buffer_ || IsComponentFormat(GetFormat()))
    return false;
  const CQX_RectI rect = ClipRect(GetRect(), &wanted);
  const uint8_t alpha = options.alpha_flag.FillAlpha(color);
  if (alpha == 0 || wanted.IsEmpty() || rect.IsEmpty())
    return true;
  const bool cmyk = options.alpha_flag.cmyk;
  const ColorTranslator translator(options.transform);
  // One bit cannot hold a mixture, so any alpha above 0 paints fully and the blend mode has no
  // effect.
  if (GetBpp() == 1) {
    FillBits(*this, rect, BitForColor(*this, color, cmyk));
    return true;
  }
  // Palette indices cannot be mixed either: the index for the colour replaces the old ones,
  // whatever the blend mode. The alpha still reaches a separate alpha channel.
  if (HasPalette()) {
    FillUnmixed(*this, rect, {PaletteIndexForColor(*this, color, cmyk, translator)}, alpha);
    return true;
  }
  // Only an opaque Normal fill hides what lies beneath; everything else must read the old pixels.
  if (alpha != kOpaque || options.blend != QxBlendMode::Normal)
    return MixRect(*this, rect, color, CompositeOptions::From(options));
  // One prepared pixel serves the whole rectangle. If the colour cannot be prepared, nothing is
  // painted and the result is false.
  const std::optional<PixelBytes> pixel = QxCompositorPrepareColor(GetFormat(), color, cmyk, translator);
  if (pixel)
    FillUnmixed(*this, rect, *pixel, alpha);
  return pixel.has_value();
}
