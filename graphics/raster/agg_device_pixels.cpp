// The pixel, rectangle and bitmap operations of CQX_AggDeviceDriver.

#include <algorithm>

#include "graphics/composite/bitmap_composer.h"
#include "graphics/raster/agg_device_driver.h"
#include "graphics/resample/bitmap_stretcher.h"
#include "graphics/resample/image_renderer.h"

namespace {

// The ARGB value that leaves the colour's red in the first byte of a pixel.
uint32_t RedFirstColor(uint32_t color, const PaintOptions& options) {
  // The colour is converted first, and then red and blue trade places. Without a transform, opaque
  // 0xFF102030 becomes 0xFF302010, whose lowest byte, the first in memory, is the red 0x10.
  const auto [blue, green, red, unused] =
      ColorTranslator(options.transform).Convert(color, options.alpha_flag.cmyk, ColorModel::Rgb);
  return MakeArgb(options.alpha_flag.FillAlpha(color), blue, green, red);
}

bool QxBlendPixel(CQX_DIBitmap& bitmap, int x, int y, uint32_t color, const PaintOptions& options) {
  const ColorTranslator translator(options.transform);
  const bool cmyk = options.alpha_flag.cmyk;
  const uint8_t alpha = options.alpha_flag.FillAlpha(color);
  const ColorModel model = ColorModelOf(bitmap.GetFormat());
  // Tested before the bitmap is touched, so a refused conversion leaves the pixel as it was.
  if (!translator.CanConvert(cmyk ? ColorModel::Cmyk : ColorModel::Rgb, model))
    return false;
  const uint32_t converted = FromPixel(translator.Convert(color, cmyk, model), bitmap.IsCmyk());
  // A CMYK value needs all four bytes for its inks, so alpha is not merged into it. Where the
  // bitmap has a separate alpha plane, the write below stores it.
  bitmap.SetPixel(x, y, bitmap.IsCmyk() ? converted : WithAlpha(converted, alpha));
  if (uint8_t* separate_alpha = bitmap.GetWritableAlpha(x, y))
    *separate_alpha = alpha;
  return true;
}

bool QxRgbOrderSetPixel(CQX_DIBitmap& bitmap, int x, int y, uint32_t color, const PaintOptions& options) {
  // The options passed on are empty because the colour already carries its alpha and has been
  // transformed; passing the originals would apply them twice.
  return QxBlendPixel(bitmap, x, y, RedFirstColor(color, options), {});
}

bool QxRgbOrderFillRect(CQX_DIBitmap& bitmap, const CQX_RectI& rect, uint32_t color, const PaintOptions& options) {
  return bitmap.CompositeRect(rect, RedFirstColor(color, options));
}

// From pixels that have red first into ordinary RGB ones.
bool QxRgbOrderTransferBitmap(CQX_DIBitmap& target, const BlitArea& wanted, const CQX_DIBitmap& source) {
  if (target.GetBpp() < 24 || target.IsCmyk() || IsComponentFormat(target.GetFormat()))
    return false;
  // The overlap lies within both bitmaps, so the loops below need no bounds checks.
  const BlitArea area = target.GetOverlapRect(wanted, source);
  const int in_step = BytesPerPixel(source.GetFormat());
  const int out_step = BytesPerPixel(target.GetFormat());
  // A fourth byte is read from an ARGB source or from one of the target's own format. For a 24-bit
  // source, in[3] would belong to the next pixel, or lie past the row at its end, so a 32-bit
  // target gets an opaque value instead.
  const bool keeps_fourth_byte = source.GetFormat() == QxFormatArgb || source.GetFormat() == target.GetFormat();
  for (int y = 0; y < area.height; ++y) {
    const uint8_t* in = source.GetPixel(area.source_left, area.source_top + y);
    uint8_t* out = target.GetWritablePixel(area.dest_left, area.dest_top + y);
    for (int x = 0; x < area.width; ++x, in += in_step, out += out_step) {
      // Bytes 10 20 30 arrive as 30 20 10. The two ranges must not overlap, so source and target
      // need separate pixels.
      std::reverse_copy(in, in + 3, out);
      if (out_step == 4)
        out[3] = keeps_fourth_byte ? in[3] : kOpaque;
    }
  }
  return true;
}

}  // namespace

bool CQX_AggDeviceDriver::SetPixel(int x, int y, uint32_t color, const PaintOptions& options) {
  const CQX_RectI box = ClipBox();
  // A pixel outside the clip box counts as drawn, like one in a bitmap without a buffer.
  if (!GetBitmapBuffer() || x < box.left || x >= box.right || y < box.top || y >= box.bottom)
    return true;
  PaintOptions clipped = options;
  if (clip_ && clip_->IsMask()) {
    const uint8_t* coverage = clip_->GetCoverage(x, y);
    // Zero coverage is a success with nothing to paint, whereas a null pointer means that the
    // coverage could not be produced and is reported as failure.
    if (!coverage || *coverage == 0)
      return coverage != nullptr;
    // Coverage acts by thinning the alpha: 128 with an alpha of 200 leaves about 100. The colour's
    // other components stay as they are.
    clipped.alpha_flag.SetFillAlpha(color, Scale255(*coverage, options.alpha_flag.FillAlpha(color)));
  }
  return (IsRedFirst() ? QxRgbOrderSetPixel : QxBlendPixel)(bitmap_, x, y, color, clipped);
}

bool CQX_AggDeviceDriver::FillRect(const CQX_RectI* rect, uint32_t color, const PaintOptions& options) {
  if (options.blend != QxBlendMode::Normal)
    return false;
  const CQX_RectI box = ClipBox();
  const CQX_RectI target = ClipRect(box, rect);
  if (!GetBitmapBuffer() || target.IsEmpty())
    return true;
  // `target` already lies within the clip box, so a rectangular clip needs no more work. A mask
  // region goes on to the composite below.
  if (!clip_ || !clip_->IsMask())
    return IsRedFirst() ? QxRgbOrderFillRect(bitmap_, target, color, options)
                        : bitmap_.CompositeRect(target, color, options);
  const CQX_DIBitmap* mask = GetClipMask();
  // The mask's first pixel is the corner of the clip box, so source offsets count from there: with
  // the box at 40 and the target at 50, reading starts in mask column 10.
  const BlitArea area{target.left,         target.top, target.Width(), target.Height(), target.left - box.left,
                      target.top - box.top};
  // The clip is passed as null because the mask is the clip's own coverage, which would otherwise
  // count twice.
  return mask && bitmap_.CompositeMask(area, *mask, color, CompositeOptions::From(options, nullptr, IsRedFirst()));
}

bool CQX_AggDeviceDriver::ReadBitmap(CQX_DIBitmap& target, int left, int top, ColorTransform transform, bool direct) {
  if (!GetBitmapBuffer())
    return true;
  BlitArea area{0, 0, target.GetWidth(), target.GetHeight(), left, top};
  std::unique_ptr<CQX_DIBitmap> flattened;
  // Lays the bitmap over a copy of the backdrop, so neither original changes. With `direct` the
  // bitmap's own pixels are read, without what lies beneath.
  if (options_.backdrop && !direct) {
    const CQX_RectI rect = CQX_RectI::FromSize(left, top, area.width, area.height);
    flattened = options_.backdrop->Clone(&rect);
    if (!flattened ||
        !flattened->CompositeBitmap({0, 0, area.width, area.height, std::max(left, 0), std::max(top, 0)}, bitmap_))
      return false;
    // The copy starts at the requested corner, or at 0 when that is negative. For left = 20 it is
    // read from 0; for left = -5 it is read from -5, so its first column lands in column 5 of the
    // target.
    area.source_left = std::min(left, 0);
    area.source_top = std::min(top, 0);
  }
  const CQX_DIBitmap& source = flattened ? *flattened : bitmap_;
  return IsRedFirst() ? QxRgbOrderTransferBitmap(target, area, source) : target.TransferBitmap(area, source, transform);
}

bool CQX_AggDeviceDriver::BlitBitmap(const CQX_DIBSource& source, uint32_t color, const BlitArea& area,
                                     const PaintOptions& options) {
  if (!GetBitmapBuffer())
    return true;
  // A mask source is painted in `color`; for other sources `color` is not used.
  return source.IsMask() ? bitmap_.CompositeMask(area, source, color, Clipped(options))
                         : bitmap_.CompositeBitmap(area, source, Clipped(options));
}

bool CQX_AggDeviceDriver::StretchBitmap(const CQX_DIBSource& source, uint32_t color, const CQX_RectI& dest,
                                        const CQX_RectI* clip, uint32_t stretch_flags, const PaintOptions& options) {
  const CQX_RectI visible = ClipRect(ClipRect(ClipBox(), &dest), clip);
  if (!GetBitmapBuffer() || visible.IsEmpty())
    return true;
  CQX_RectI relative = visible;
  // `relative` is the visible part seen from the destination's corner. The smaller edge is taken
  // because a mirrored destination has left and right, or top and bottom, exchanged. Widening to
  // 64 bits lets even the lowest int be negated.
  relative.Offset(-int64_t{std::min(dest.left, dest.right)}, -int64_t{std::min(dest.top, dest.bottom)});
  // Equal sizes need no resampling, so the pixels are copied across directly.
  if (dest.Width() == source.GetWidth() && dest.Height() == source.GetHeight()) {
    const BlitArea area{visible.left, visible.top, visible.Width(), visible.Height(), relative.left, relative.top};
    return BlitBitmap(source, color, area, options);
  }
  CQX_BitmapComposer composer;
  // Composer and stretcher must agree on one rectangle: `visible` places it on the device,
  // `relative` picks the same pixels from the stretched image.
  composer.Compose(bitmap_, {visible}, kOpaque, color, Clipped(options));
  return CQX_BitmapStretcher::Run(composer, source, {dest.Width(), dest.Height(), relative, stretch_flags});
}

bool CQX_AggDeviceDriver::BeginTransformedBitmap(const CQX_DIBSource& source, uint8_t bitmap_alpha, uint32_t color,
                                                 const CQX_AffineMatrix& matrix, uint32_t stretch_flags,
                                                 std::unique_ptr<TransformedBitmapJob>& job,
                                                 const PaintOptions& options) {
  // Cleared first, so that true with a null job means there is nothing left to do.
  job.reset();
  if (!GetBitmapBuffer())
    return true;
  auto renderer = QxTryMakeUnique<CQX_ImageRenderer>();
  if (!renderer)
    return false;
  const ProgressStatus status = renderer->Start(bitmap_, source, bitmap_alpha, color, matrix, stretch_flags,
                                                Clipped({options.alpha_flag, options.transform}));
  // Unfinished work passes to the caller, who has to continue it. A renderer that has finished or
  // failed is destroyed on return.
  if (status == ProgressStatus::ToBeContinued)
    job = std::move(renderer);
  return status != ProgressStatus::Failed;
}
