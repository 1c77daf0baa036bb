#pragma once

#include "core/memory/heap_array.h"
#include "graphics/bitmap/scanline_composer.h"
#include "graphics/composite/row_compositor.h"

// Composites incoming rows onto a rectangle of a bitmap.
class CQX_BitmapComposer : public IQX_ScanlineComposer {
 public:
  struct Placement {
    // Inside the bitmap and the clip region's box.
    CQX_RectI rect;
    // Each incoming row is one column of the rectangle, from the left and the top unless flipped.
    bool vertical = false;
    bool flip_x = false;
    bool flip_y = false;
  };

  // Call this first. `dest` and the options' clip region must outlive the composer. `bitmap_alpha` applies to all
  // rows, and mask rows are painted in `mask_color`.
  void Compose(CQX_DIBitmap& dest, const Placement& placement, uint8_t bitmap_alpha, uint32_t mask_color,
               const CompositeOptions& options);

  // Refuses rows that do not fill the rectangle, and formats that cannot be composited.
  bool SetInfo(int width, int height, QxPixelFormat format, std::span<const uint32_t> palette) override;
  bool ComposeScanline(int line, const uint8_t* row, const uint8_t* alpha_row) override;

 private:
  bool HasClipMask() const;
  bool ComposeRow(int line, LineBuffers buffers);
  bool ComposeColumn(int line, LineBuffers buffers);
  void DoCompose(LineBuffers buffers);

  CQX_DIBitmap* dest_ = nullptr;
  Placement placement_;
  uint8_t bitmap_alpha_ = kOpaque;
  uint32_t mask_color_ = 0;
  CompositeOptions options_;
  CQX_RowCompositor compositor_;
  int line_count_ = 0;
  // One column of the destination, of its alpha and of the clip, gathered as rows.
  HeapBytes column_;
  HeapBytes alpha_column_;
  HeapBytes clip_column_;
  // The clip row with the bitmap alpha applied.
  HeapBytes alpha_clip_;
};
