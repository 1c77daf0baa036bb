/*
 * A composer's rows end here in a bitmap that the storer owns until it is detached.
 */
#pragma once

#include <memory>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/bitmap/scanline_composer.h"

// Collects the rows into a new bitmap.
class CQX_BitmapStorer : public IQX_ScanlineComposer {
 public:
  bool ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) override;
  bool SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) override;

  CQX_DIBitmap* GetBitmap() const { return bitmap_.get(); }
  // Leaves the storer empty, so later rows are refused until SetInfo runs again.
  std::unique_ptr<CQX_DIBitmap> Detach() { return std::move(bitmap_); }

 private:
  std::unique_ptr<CQX_DIBitmap> bitmap_;
};
