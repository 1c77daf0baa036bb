/*
 * Places an image under a matrix by the cheapest of three routes, chosen in Start and remembered
 * in state_. Quarter turns are stretched with width and height swapped and then transposed; nearly
 * unskewed images are only stretched; both end up in a bitmap. Anything else is stretched into
 * scaled_, from which sampler_ computes the result rows for the composer. Continue is meant for
 * after a Start that answered ToBeContinued, since in the idle state it answers Failed.
 */
#include "graphics/resample/bitmap_transformer.h"

#include <algorithm>
#include <cmath>

#include "core/platform/pause.h"

namespace {

constexpr size_t kBytesPerStep = 102400;
// The image fills the unit square, so b and c are its whole skew in device pixels.
constexpr float kNegligibleSkew = 0.05f;

int AwayFromZero(float size) {
  return SaturateToInt(size > 0 ? std::ceil(size) : std::floor(size));
}

// A determinant that is zero, subnormal, infinite or NaN is turned down, as is a translation that
// is not finite.
bool IsInvertible(const CQX_AffineMatrix& m) {
  return std::isnormal(m.a * m.d - m.b * m.c) && std::isfinite(m.e + m.f);
}

}  // namespace

CQX_RectI QxRotateRect90(const CQX_RectI& rect, int width, int height, bool mirror_x, bool mirror_y) {
  const auto across = [&](int y) { return mirror_y ? height - y : y; };
  const auto down = [&](int x) { return mirror_x ? width - x : x; };
  // Rows become columns, and mirroring swaps the edges until Normalize puts them in order. In a 10
  // x 20 result with mirror_x, (1, 2, 4, 6) becomes (2, 9, 6, 6) and then (2, 6, 6, 9).
  CQX_RectI turned(across(rect.top), down(rect.left), across(rect.bottom), down(rect.right));
  turned.Normalize();
  return turned;
}

bool IsQuarterTurn(const CQX_AffineMatrix& m) {
  // For a b of 4 the limit on a is 4 / 20 = 0.2; from 10 upward it stays at 0.5. The strict
  // comparison rejects a zero b or c.
  return std::fabs(m.a) < std::min(std::fabs(m.b) / 20, 0.5f) && std::fabs(m.d) < std::min(std::fabs(m.c) / 20, 0.5f);
}

ProgressStatus CQX_BitmapTransformer::Start(IQX_ScanlineComposer& composer, const CQX_DIBSource& source,
                                            const CQX_AffineMatrix& matrix, uint32_t flags, const CQX_RectI* clip) {
  composer_ = &composer;
  matrix_ = matrix;
  state_ = State::Idle;
  result_.reset();
  const CQX_RectI whole = matrix.GetUnitRect().GetClosestRect();
  result_rect_ = ClipRect(whole, clip);
  if (result_rect_.IsEmpty())
    return ProgressStatus::Done;
  CQX_RectI part = result_rect_;
  part.Offset(-int64_t{whole.left}, -int64_t{whole.top});
  if (IsQuarterTurn(matrix)) {
    state_ = State::QuarterTurn;
    // The stretch runs in the source's orientation, where its width spans the device's height, so
    // the clip has to be turned back as well.
    const CQX_RectI turned = QxRotateRect90(part, whole.Width(), whole.Height(), matrix.c > 0, matrix.b < 0);
    return stretcher_.Start(storer_, source, {whole.Height(), whole.Width(), turned, flags});
  }
  if (std::fabs(matrix.b) < kNegligibleSkew && std::fabs(matrix.c) < kNegligibleSkew) {
    state_ = State::AxisAligned;
    // The skew can make the box a pixel larger than the image.
    part.Intersect({0, 0, AwayFromZero(std::fabs(matrix.a)), AwayFromZero(std::fabs(matrix.d))});
    result_rect_ = CQX_RectI::FromSize(result_rect_.left, result_rect_.top, part.Width(), part.Height());
    // The image's y axis points up: a negative d is the upright case and gives a positive height,
    // while a positive d mirrors.
    return stretcher_.Start(storer_, source, {AwayFromZero(matrix.a), AwayFromZero(-matrix.d), part, flags});
  }
  return StartGeneral(source, flags);
}

ProgressStatus CQX_BitmapTransformer::StartGeneral(const CQX_DIBSource& source, uint32_t flags) {
  const CQX_AffineMatrix& m = matrix_;
  const float width = std::ceil(m.GetXUnit());
  const float height = std::ceil(m.GetYUnit());
  // Takes pixels of the scaled image to the device: first the rows are flipped, so that row 0 lies
  // at the top of the unit square, then the size is divided out and the matrix applied. A zero
  // width or height is caught by the check that follows.
  const CQX_AffineMatrix to_device = CQX_AffineMatrix(1, 0, 0, -1, 0, height) *
                                     CQX_AffineMatrix(m.a / width, m.b / width, m.c / height, m.d / height, m.e, m.f);
  if (!IsInvertible(to_device))
    return ProgressStatus::Done;
  const CQX_AffineMatrix inverse = to_device.Inverse();
  const CQX_RectI scaled(0, 0, SaturateToInt(width), SaturateToInt(height));
  // Only the scaled pixels that the visible result maps back to are stretched.
  const CQX_RectI window = ClipRect(inverse.MapRect(CQX_RectF(result_rect_)).GetOuterRect(), &scaled);
  const ProgressStatus status = stretcher_.Start(scaled_, source, {scaled.right, scaled.bottom, window, flags});
  if (status != ProgressStatus::ToBeContinued)
    return status;

  CQX_AffineMatrix to_window = inverse;
  // The sampler counts from the corner of the result and reads from the corner of the window, so
  // one shift goes before the inverse and the other after it.
  to_window.Translate(static_cast<float>(result_rect_.left), static_cast<float>(result_rect_.top), true);
  to_window.Translate(static_cast<float>(-window.left), static_cast<float>(-window.top));
  sampler_.emplace(scaled_, to_window, result_rect_.Width(), flags);
  if (!composer_->SetInfo(result_rect_.Width(), result_rect_.Height(), sampler_->GetFormat(), {}) ||
      !sampler_->Allocate())
    return ProgressStatus::Failed;
  // Set last, so that after a failed start Continue still answers Failed.
  state_ = State::General;
  next_row_ = 0;
  return status;
}

ProgressStatus CQX_BitmapTransformer::Continue(IQX_Pause* pause) {
  switch (state_) {
    case State::QuarterTurn:
      return ContinueQuarterTurn(pause);
    case State::AxisAligned:
      return stretcher_.Continue(pause);
    case State::General:
      return ContinueGeneral(pause);
    default:
      return ProgressStatus::Failed;
  }
}

ProgressStatus CQX_BitmapTransformer::ContinueQuarterTurn(IQX_Pause* pause) {
  const ProgressStatus status = stretcher_.Continue(pause);
  if (status != ProgressStatus::Done || !storer_.GetBitmap())
    return status;
  result_ = storer_.Detach()->CloneTransposed(matrix_.c > 0, matrix_.b < 0);
  return result_ ? status : ProgressStatus::Failed;
}

// Without a pause, the sampler pulls the scaled rows as it needs them.
ProgressStatus CQX_BitmapTransformer::ContinueGeneral(IQX_Pause* pause) {
  if (pause && stretcher_.Continue(pause) == ProgressStatus::Failed)
    return ProgressStatus::Failed;
  const size_t rows_per_step =
      std::max<size_t>(1, kBytesPerStep / RowBytes(sampler_->GetFormat(), result_rect_.Width()));
  for (size_t count = 0; next_row_ < result_rect_.Height(); ++next_row_, ++count) {
    // Scaled rows may lag behind when the stretcher has paused. next_row_ keeps the place, and the
    // next call moves the stretcher on before sampling again.
    if (pause && (!sampler_->IsReady(next_row_) || (count > 0 && count % rows_per_step == 0 && pause->ShouldPause())))
      return ProgressStatus::ToBeContinued;
    if (!sampler_->Sample(next_row_) ||
        !composer_->ComposeScanline(next_row_, sampler_->GetRow(), sampler_->GetMaskRow()))
      return ProgressStatus::Failed;
  }
  return ProgressStatus::Done;
}
