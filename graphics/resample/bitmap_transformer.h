#pragma once

#include <memory>
#include <optional>

#include "core/geometry/affine_matrix.h"
#include "graphics/bitmap/bitmap_storer.h"
#include "graphics/resample/bitmap_stretcher.h"
#include "graphics/resample/row_sampler.h"

// Where a rectangle of a `width` x `height` result lies before the result is transposed and mirrored.
CQX_RectI QxRotateRect90(const CQX_RectI& rect, int width, int height, bool mirror_x, bool mirror_y);
// Whether the matrix turns by 90 degrees, to within half a pixel.
bool IsQuarterTurn(const CQX_AffineMatrix& matrix);

// Draws an image, which fills the unit square with its first row at y = 1, under any matrix. It is scaled to the
// lengths of the matrix's axes and then sampled, so that few taps are enough. Source and composer must outlive the
// work.
class CQX_BitmapTransformer : public CQX_Object {
 public:
  // The rows of GetResultRect() go to the composer. An upright or quarter-turned image goes to DetachResult() instead.
  ProgressStatus Start(IQX_ScanlineComposer& composer, const CQX_DIBSource& source, const CQX_AffineMatrix& matrix,
                       uint32_t flags, const CQX_RectI* clip);
  ProgressStatus Continue(IQX_Pause* pause);

  const CQX_RectI& GetResultRect() const { return result_rect_; }
  std::unique_ptr<CQX_DIBitmap> DetachResult() { return result_ ? std::move(result_) : storer_.Detach(); }

 private:
  enum class State { Idle, QuarterTurn, AxisAligned, General };

  ProgressStatus StartGeneral(const CQX_DIBSource& source, uint32_t flags);
  ProgressStatus ContinueQuarterTurn(IQX_Pause* pause);
  ProgressStatus ContinueGeneral(IQX_Pause* pause);

  IQX_ScanlineComposer* composer_ = nullptr;
  CQX_AffineMatrix matrix_;
  CQX_RectI result_rect_;
  State state_ = State::Idle;
  CQX_BitmapStretcher stretcher_;
  CQX_BitmapStorer storer_;
  std::unique_ptr<CQX_DIBitmap> result_;
  CQX_ScanlineCacheStorer scaled_{stretcher_};
  std::optional<RowSampler> sampler_;
  int next_row_ = 0;
};
