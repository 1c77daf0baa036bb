#pragma once

#include <array>
#include <optional>

#include "graphics/bitmap/dib_source.h"
#include "graphics/bitmap/scanline_composer.h"
#include "graphics/resample/row_band_cache.h"

// Keeps the rows of a stretcher in a band cache, which runs the stretcher for rows that it does not have yet.
class CQX_ScanlineCacheStorer : public IQX_ScanlineComposer {
 public:
  explicit CQX_ScanlineCacheStorer(CQX_BitmapStretcher& stretcher) : stretcher_(stretcher) {}

  // Refuses an image that is larger than a bitmap may be.
  bool SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) override;
  bool ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) override;
  int GetCacheLineCount() const override { return kCacheLineCount; }

  // These are for after SetInfo.
  CQX_RowBandCache& GetCache() { return *cache_; }
  QxPixelFormat GetFormat() const { return format_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  const PixelBytes& GetColor(uint8_t index) const { return colors_[index]; }

 private:
  static constexpr int kCacheLineCount = 50;

  CQX_BitmapStretcher& stretcher_;
  std::optional<CQX_RowBandCache> cache_;
  QxPixelFormat format_ = QxFormatInvalid;
  int width_ = 0;
  int height_ = 0;
  std::array<PixelBytes, CQX_DIBSource::kMaxPaletteSize> colors_{};
};
