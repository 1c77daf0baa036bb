/*
 * Copies finished scanlines into a bitmap that SetInfo makes, so SetInfo has to succeed before
 * rows are accepted.
 */
#include "graphics/bitmap/bitmap_storer.h"

#include <cstring>

bool CQX_BitmapStorer::ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) {
  uint8_t* dest = bitmap_ ? bitmap_->GetWritableScanline(line) : nullptr;
  if (!dest || !row)
    return false;
  std::memcpy(dest, row, RowBytes(bitmap_->GetFormat(), bitmap_->GetWidth()));
  // A bitmap without a separate alpha plane gives null here, and `alpha_row` goes unused.
  if (uint8_t* dest_alpha = bitmap_->GetWritableAlphaScanline(line))
    CopyAlphaRow(dest_alpha, alpha_row, bitmap_->GetWidth());
  return true;
}

bool CQX_BitmapStorer::SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) {
  bitmap_ = CQX_DIBitmap::Make(width, height, format);
  if (bitmap_)
    bitmap_->SetPalette(palette);
  return bitmap_ != nullptr;
}
