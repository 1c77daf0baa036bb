/*
 * Receives the stretcher's finished rows and copies them into the band cache, where readers find
 * them by number. SetInfo has to come first, since it sets the row layout and creates the cache;
 * until then ComposeScanline fails.
 */
#include "graphics/resample/scanline_cache_storer.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/dib_bitmap.h"

bool CQX_ScanlineCacheStorer::SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) {
  // Dividing the limit by the height avoids a product that could overflow.
  if (width < 1 || height < 1 || RowBytes(format, width) > CQX_DIBitmap::kMaxBufferSize / height)
    return false;
  format_ = format;
  width_ = width;
  height_ = height;
  for (size_t i = 0; i < colors_.size(); ++i) {
    const uint32_t entry = i < palette.size() ? palette[i] : DefaultPaletteEntry(format, static_cast<int>(i));
    colors_[i] = ToPixel(entry, IsCmykFormat(format));
  }
  // A repeated call replaces the cache, and row pointers taken from the old one become invalid.
  cache_.emplace(std::min(height, kCacheLineCount), RowBytes(format, width), HasSeparateAlpha(format) ? width : 0,
                 &stretcher_);
  return true;
}

bool CQX_ScanlineCacheStorer::ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) {
  uint8_t* dest = cache_ ? cache_->GetRow(line, true) : nullptr;
  if (!dest)
    return false;
  std::memcpy(dest, row, RowBytes(format_, width_));
  if (uint8_t* dest_alpha = cache_->GetMaskRow(line, true))
    CopyAlphaRow(dest_alpha, alpha_row, width_);
  // The mark comes last, because it tells readers that pixels and alpha are both in place.
  cache_->MarkRowWritten(line);
  return true;
}
