#pragma once

#include <optional>

#include "graphics/composite/paint_color.h"
#include "graphics/resample/bitmap_stretcher.h"
#include "graphics/resample/row_band_cache.h"
#include "graphics/resample/weight_table.h"

// The stretcher's two passes. Each source row is weighted once, across, into an intermediate row of the destination's
// width and format; those are weighted down into the destination rows. In between, colours are premultiplied by alpha.
class CQX_ResampleEngine : public CQX_Object {
 public:
  CQX_ResampleEngine(IQX_ScanlineComposer& composer, const CQX_DIBSource& source, const StretchRequest& request,
                     QxPixelFormat format);

  [[nodiscard]] bool Start(int band_rows);
  // `line` counts from the top of the clip.
  [[nodiscard]] bool ComposeRow(int line);

 private:
  using Entry = CQX_ResampleWeightTable::Entry;

  bool ResampleSourceRow(int y);
  // The window's part of a source row in the destination's format.
  const uint8_t* Expand(const uint8_t* row);
  void WeighRows(const Entry& entry);
  void DivideByAlpha();

  IQX_ScanlineComposer& composer_;
  const CQX_DIBSource& source_;
  const StretchRequest request_;
  const QxPixelFormat format_;
  const size_t pixel_size_;
  const size_t width_;
  // The source pixels that contribute to the clip.
  CQX_RectI window_;
  CQX_ResampleWeightTable columns_;
  CQX_ResampleWeightTable rows_;
  // Its row 0 is the window's top.
  std::optional<CQX_RowBandCache> cache_;
  int next_source_row_ = 0;
  // Both are used for sources of 1 and 8 bits that are not their own colours.
  PreparedPalette colors_{};
  HeapBytes expanded_;
  // These two, like the cache's rows, hold the pixels and then a separate alpha.
  HeapArray<int32_t> sums_;
  HeapBytes result_;
};
