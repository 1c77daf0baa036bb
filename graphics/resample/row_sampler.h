#pragma once

#include <cstdint>

#include "core/memory/heap_array.h"
#include "graphics/resample/sampler_matrix.h"
#include "graphics/resample/scanline_cache_storer.h"

// The format in which a source is transformed: always one with alpha, for the corners that the image leaves empty.
QxPixelFormat QxTransformedFormat(QxPixelFormat source_format);

// Produces the rows of a turned or skewed image by sampling its pre-scaled copy.
class RowSampler {
 public:
  // `matrix` maps destination pixels into `image`, which has had its SetInfo and must outlive the sampler. `flags` are
  // stretch flags.
  RowSampler(CQX_ScanlineCacheStorer& image, const CQX_AffineMatrix& matrix, int width, uint32_t flags);
  [[nodiscard]] bool Allocate();

  QxPixelFormat GetFormat() const { return format_; }
  // Whether row `y` can be sampled without running the image's stretcher.
  bool IsReady(int y) const { return image_.GetCache().IsRowWritten(LastRowFor(y)); }
  [[nodiscard]] bool Sample(int y);
  const uint8_t* GetRow() const { return row_.data(); }
  // Null unless the format keeps its alpha apart.
  const uint8_t* GetMaskRow() const { return mask_row_.data(); }

 private:
  int LastRowFor(int y) const;
  template <class Rule>
  void SampleWith(int y, bool whole_pixels, bool soft_edges);
  template <class Rule>
  uint8_t SamplePixel(const Rule& rule, uint8_t* out) const;

  CQX_ScanlineCacheStorer& image_;
  const CQX_BilinearMatrix matrix_;
  const int width_;
  const uint32_t flags_;
  const QxPixelFormat format_;
  // The image's rows, as far as they have been needed. A row's alpha follows its pixels.
  HeapArray<const uint8_t*> image_rows_;
  int known_rows_ = 0;
  HeapBytes row_;
  HeapBytes mask_row_;
};
