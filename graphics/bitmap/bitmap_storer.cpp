#include "graphics/bitmap/bitmap_storer.h"

#include <cstring>

bool CQX_BitmapStorer::ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) {
  uint8_t* dest = bitmap_ ? bitmap_->GetWritableScanline(line) : nullptr;
  if (!dest || !row)
    return false;
  std::memcpy(dest, row, RowBytes(bitmap_->GetFormat(), bitmap_->GetWidth()));
  uint8_t* dest_alpha = bitmap_->GetWritableAlphaScanline(line);
  if (dest_alpha && alpha_row)
    std::memcpy(dest_alpha, alpha_row, bitmap_->GetWidth());
  else if (dest_alpha)
    std::memset(dest_alpha, kOpaque, bitmap_->GetWidth());
  return true;
}

bool CQX_BitmapStorer::SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) {
  bitmap_ = CQX_DIBitmap::Make(width, height, format);
  if (bitmap_)
    bitmap_->SetPalette(palette);
  return bitmap_ != nullptr;
}
