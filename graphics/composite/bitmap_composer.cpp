/*
 * Receives image rows and composites them onto a rectangle of a bitmap, either as rows or, for
 * vertical placement, as columns. Compose stores the target and options, SetInfo checks the sizes
 * and allocates the buffers, and ComposeScanline then accepts lines. Both directions end in
 * DoCompose, which works the bitmap alpha into the clip and runs the row compositor. Columns are
 * gathered into row buffers first and scattered back afterwards.
 */
#include "graphics/composite/bitmap_composer.h"

#include <cstring>

#include "graphics/raster/clip_region.h"

void CQX_BitmapComposer::Compose(CQX_DIBitmap& dest, const Placement& placement, uint8_t bitmap_alpha,
                                 uint32_t mask_color, const CompositeOptions& options) {
  dest_ = &dest;
  placement_ = placement;
  bitmap_alpha_ = bitmap_alpha;
  mask_color_ = mask_color;
  options_ = options;
  // With a count of zero ComposeScanline refuses every line until SetInfo has accepted the image.
  line_count_ = 0;
}

bool CQX_BitmapComposer::HasClipMask() const {
  return options_.clip && options_.clip->IsMask();
}

bool CQX_BitmapComposer::SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) {
  const CQX_RectI& rect = placement_.rect;
  const bool vertical = placement_.vertical;
  // Clipping must leave the rectangle unchanged, which means it lies wholly inside the bitmap. For
  // vertical placement an incoming row is as long as the rectangle is high.
  if (!dest_ || HasIrregularPalette(*dest_) || rect.IsEmpty() || ClipRect(dest_->GetRect(), &rect) != rect ||
      (vertical ? height : width) != rect.Width() || (vertical ? width : height) != rect.Height())
    return false;
  // An opaque bitmap alpha leaves alpha_clip_ empty, and DoCompose then passes the clip row on as
  // it is. A faded one needs a clip row even without a clip mask.
  const bool faded = bitmap_alpha_ < kOpaque;
  if (!compositor_.Init(dest_->GetFormat(), {format, palette, mask_color_}, width, faded || HasClipMask(), options_) ||
      !alpha_clip_.Allocate(faded ? width : 0))
    return false;
  if (vertical &&
      !(column_.Allocate(RowBytes(dest_->GetFormat(), width)) &&
        alpha_column_.Allocate(dest_->GetAlphaMask() ? width : 0) && clip_column_.Allocate(HasClipMask() ? width : 0)))
    return false;
  line_count_ = height;
  return true;
}

bool CQX_BitmapComposer::ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) {
  if (line < 0 || line >= line_count_ || !row)
    return false;
  const LineBuffers buffers{.source = row, .source_alpha = alpha_row};
  return placement_.vertical ? ComposeColumn(line, buffers) : ComposeRow(line, buffers);
}

bool CQX_BitmapComposer::ComposeRow(int line, LineBuffers buffers) {
  const int x = placement_.rect.left;
  const int y = placement_.rect.top + line;
  buffers.dest = dest_->GetWritablePixel(x, y);
  buffers.dest_alpha = dest_->GetWritableAlpha(x, y);
  buffers.clip = HasClipMask() ? options_.clip->GetCoverage(x, y) : nullptr;
  if (HasClipMask() && !buffers.clip)
    return false;
  DoCompose(buffers);
  return true;
}

bool CQX_BitmapComposer::ComposeColumn(int line, LineBuffers buffers) {
  const CQX_RectI& rect = placement_.rect;
  const int x = placement_.flip_x ? rect.right - 1 - line : rect.left + line;
  const auto row_of = [&](int i) { return placement_.flip_y ? rect.bottom - 1 - i : rect.top + i; };
  const size_t size = BytesPerPixel(dest_->GetFormat());
  for (int i = 0; i < rect.Height(); ++i) {
    std::memcpy(&column_[i * size], dest_->GetPixel(x, row_of(i)), size);
    if (!alpha_column_.empty())
      alpha_column_[i] = *dest_->GetAlpha(x, row_of(i));
    if (clip_column_.empty())
      continue;
    const uint8_t* coverage = options_.clip->GetCoverage(x, row_of(i));
    // Nothing has been written back yet, so a failure here leaves the whole column of the bitmap
    // as it was.
    if (!coverage)
      return false;
    clip_column_[i] = *coverage;
  }
  buffers.dest = column_.data();
  buffers.dest_alpha = alpha_column_.data();
  buffers.clip = clip_column_.data();
  DoCompose(buffers);
  for (int i = 0; i < rect.Height(); ++i) {
    std::memcpy(dest_->GetWritablePixel(x, row_of(i)), &column_[i * size], size);
    if (!alpha_column_.empty())
      *dest_->GetWritableAlpha(x, row_of(i)) = alpha_column_[i];
  }
  return true;
}

void CQX_BitmapComposer::DoCompose(LineBuffers buffers) {
  // Clip and bitmap alpha multiply: coverage 128 at alpha 128 gives 64. Without a clip row the
  // alpha alone serves as coverage.
  for (size_t i = 0; i < alpha_clip_.size(); ++i)
    alpha_clip_[i] = buffers.clip ? Scale255(buffers.clip[i], bitmap_alpha_) : bitmap_alpha_;
  if (!alpha_clip_.empty())
    buffers.clip = alpha_clip_.data();
  compositor_.CompositeLine(buffers);
}
