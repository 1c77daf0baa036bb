#pragma once

#include <memory>

#include "graphics/composite/bitmap_composer.h"
#include "graphics/raster/device_driver.h"
#include "graphics/resample/bitmap_transformer.h"

// Composites an image, placed by a matrix, onto a bitmap. Upright and quarter-turned images are only stretched; any
// other goes through the transformer. The bitmap, the source and the clip region must outlive the work.
class CQX_ImageRenderer : public TransformedBitmapJob, public CQX_Object {
 public:
  // Done when nothing is visible. A mask is painted in `color`; `flags` are stretch flags.
  ProgressStatus Start(CQX_DIBitmap& device, const CQX_DIBSource& source, uint8_t alpha, uint32_t color,
                       const CQX_AffineMatrix& matrix, uint32_t flags, const CompositeOptions& options);
  // For after a Start that is to be continued.
  ProgressStatus Continue(IQX_Pause* pause) override;

 private:
  CQX_BitmapComposer composer_;
  CQX_BitmapStretcher stretcher_;
  std::unique_ptr<CQX_BitmapTransformer> transformer_;
};
