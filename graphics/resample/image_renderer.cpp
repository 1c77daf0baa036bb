/*
 * Draws a placed image by picking a route from its matrix and wiring it to composer_. Upright and
 * quarter-turned images go straight from stretcher_ to the composer, which puts turned rows in
 * place itself. The rest go to transformer_, whose presence tells Continue which of the two to
 * drive.
 */
#include "graphics/resample/image_renderer.h"

#include <cmath>

#include "graphics/raster/clip_region.h"

ProgressStatus CQX_ImageRenderer::Start(CQX_DIBitmap& device, const CQX_DIBSource& source, uint8_t alpha,
                                        uint32_t color, const CQX_AffineMatrix& m, uint32_t flags,
                                        const CompositeOptions& options) {
  transformer_.reset();
  const bool upright = std::fabs(m.b) < 0.5f && m.a != 0 && std::fabs(m.c) < 0.5f && m.d != 0;
  const bool turned = !upright && IsQuarterTurn(m);
  // The transformer rounds its box with GetClosestRect too, so its result matches the visible area
  // given to the composer.
  const CQX_RectI image = upright || turned ? m.GetUnitRect().GetOuterRect() : m.GetUnitRect().GetClosestRect();
  const CQX_RectI visible =
      ClipRect(ClipRect(device.GetRect(), options.clip ? &options.clip->GetBox() : nullptr), &image);
  if (visible.IsEmpty())
    return ProgressStatus::Done;
  // The composer has to know its target before either route starts, because starting already calls
  // SetInfo on it.
  composer_.Compose(device, {visible, turned, turned && m.c > 0, turned && m.b < 0}, alpha, color, options);

  CQX_RectI part = visible;
  part.Offset(-int64_t{image.left}, -int64_t{image.top});
  const int width = image.Width();
  const int height = image.Height();
  // The image's y axis points up, the device's down.
  if (upright)
    return stretcher_.Start(composer_, source, {m.a < 0 ? -width : width, m.d > 0 ? -height : height, part, flags});
  if (turned)
    return stretcher_.Start(composer_, source,
                            {height, width, QxRotateRect90(part, width, height, m.c > 0, m.b < 0), flags});
  transformer_ = QxTryMakeUnique<CQX_BitmapTransformer>();
  return transformer_ ? transformer_->Start(composer_, source, m, flags, &visible) : ProgressStatus::Failed;
}

ProgressStatus CQX_ImageRenderer::Continue(IQX_Pause* pause) {
  return transformer_ ? transformer_->Continue(pause) : stretcher_.Continue(pause);
}
