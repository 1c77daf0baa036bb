/*
 * Produces the clipped part of a stretched image and hands it to a composer row by row. Start
 * checks the request, announces size, format and palette through SetInfo, and sets up either a
 * resampling engine or, for QXSTRETCH_QUICK, the row buffers that PickRow fills with picked source
 * pixels. Continue drives whichever path was set up, resuming at rows_done_ and repeating status_
 * once the work is over. Start has to come first; before it, Continue only answers Failed.
 */
#include "graphics/resample/bitmap_stretcher.h"

#include <algorithm>
#include <cstdlib>

#include "core/platform/pause.h"
#include "graphics/bitmap/bitmap_storer.h"
#include "graphics/graphics_engine.h"
#include "graphics/resample/resample_engine.h"

namespace {

constexpr uint32_t kSourceBytesPerBatch = 1 << 20;

using RampPalette = std::array<uint32_t, CQX_DIBSource::kMaxPaletteSize>;

// The 256 steps between the two colours of a 1-bit palette.
RampPalette MakeRamp(std::span<const uint32_t> ends) {
  const PixelBytes from = ToPixel(ends[0], false);
  const PixelBytes to = ToPixel(ends[1], false);
  RampPalette ramp;
  // The quotient truncates toward zero, and the last step lands exactly on the second colour. From
  // 200 to 50, step 128 is 200 + (-150 * 128) / 255 = 200 - 75 = 125.
  for (int i = 0; i < std::ssize(ramp); ++i) {
    PixelBytes step;
    for (size_t k = 0; k < step.size(); ++k)
      step[k] = static_cast<uint8_t>(from[k] + (to[k] - from[k]) * i / 255);
    ramp[i] = FromPixel(step, false);
  }
  return ramp;
}

// The absolute value is taken as a double, since the most negative int has no positive
// counterpart.
int Magnitude(int size) {
  return SaturateToInt(std::abs(static_cast<double>(size)));
}

}  // namespace

QxPixelFormat QxGetStretchedFormat(const CQX_DIBSource& source, uint32_t flags) {
  if (source.GetBpp() > 8 || source.GetFormat() == QxFormat8bppGray)
    return source.GetFormat();
  const uint32_t kind = source.GetFormat() & (kFormatMask | kFormatAlpha | kFormatCmyk);
  const bool has_colors = source.GetBpp() == 8 && source.HasPalette() && !source.IsMask();
  if (source.IsCmyk())
    return MakePixelFormat(has_colors || (flags & QXSTRETCH_CMYK_EXPAND) ? 32 : 8, kind);
  return MakePixelFormat(has_colors ? 24 : 8, kind);
}

CQX_BitmapStretcher::CQX_BitmapStretcher() = default;
CQX_BitmapStretcher::~CQX_BitmapStretcher() = default;

bool CQX_BitmapStretcher::Run(IQX_ScanlineComposer& composer, const CQX_DIBSource& source,
                              const StretchRequest& request) {
  CQX_BitmapStretcher stretcher;
  return stretcher.Start(composer, source, request) != ProgressStatus::Failed &&
         stretcher.Continue(nullptr) == ProgressStatus::Done;
}

ProgressStatus CQX_BitmapStretcher::Start(IQX_ScanlineComposer& composer, const CQX_DIBSource& source,
                                          const StretchRequest& request) {
  composer_ = &composer;
  source_ = &source;
  request_ = request;
  format_ = QxGetStretchedFormat(source, request.flags);
  rows_done_ = 0;
  engine_.reset();
  const CQX_RectI& clip = request.clip;
  // Nothing to draw counts as success, and the composer then gets no SetInfo call.
  if (request.width == 0 || request.height == 0 || clip.IsEmpty())
    return status_ = ProgressStatus::Done;
  // The clip must lie wholly inside the stretched image, because PickRow derives source rows from
  // it without another check.
  if (source.GetRect().IsEmpty() ||
      ClipRect({0, 0, Magnitude(request.width), Magnitude(request.height)}, &clip) != clip)
    return status_ = ProgressStatus::Failed;

  // A stretched 1-bit row holds blends of two colours, which the composer looks up in this ramp: 0
  // is the first palette colour, 255 the second.
  const bool ramped = source.GetBpp() == 1 && source.HasPalette() && !source.IsMask() && BitsPerPixel(format_) == 8;
  const RampPalette ramp = ramped ? MakeRamp(source.GetPalette()) : RampPalette();
  if (!composer.SetInfo(clip.Width(), clip.Height(), format_, std::span(ramp).first(ramped ? ramp.size() : 0)))
    return status_ = ProgressStatus::Failed;
  // A null engine_ sends Continue down the quick path, so a failed allocation here has to end as
  // Failed below.
  if (!(request.flags & QXSTRETCH_QUICK))
    engine_ = QxTryMakeUnique<CQX_ResampleEngine>(composer, source, request, format_);
  const bool started = request.flags & QXSTRETCH_QUICK ? StartQuick() : engine_ && engine_->Start(RowsPerBatch());
  return status_ = started ? ProgressStatus::ToBeContinued : ProgressStatus::Failed;
}

bool CQX_BitmapStretcher::StartQuick() {
  const int width = request_.clip.Width();
  return row_.Allocate(DefaultPitch(format_, width)) && mask_row_.Allocate(source_->GetAlphaMask() ? width : 0);
}

bool CQX_BitmapStretcher::IsLarge() const {
  const CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get();
  return uint64_t{source_->GetPitch()} * source_->GetHeight() >=
         (engine ? engine->GetCacheLimit() : CQX_GraphicsEngine::kDefaultCacheLimit);
}

// Without a wish from the composer, a batch is about kSourceBytesPerBatch of source: a pitch of
// 4096 gives 1048576 / 4096 = 256 rows.
int CQX_BitmapStretcher::RowsPerBatch() const {
  const int wanted = composer_->GetCacheLineCount();
  return wanted > 0 ? wanted : std::max<int>(1, kSourceBytesPerBatch / std::max(source_->GetPitch(), 1u));
}

ProgressStatus CQX_BitmapStretcher::Continue(IQX_Pause* pause) {
  if (status_ != ProgressStatus::ToBeContinued)
    return status_;
  const bool may_pause = pause && request_.height > 0 && IsLarge();
  const int batch = RowsPerBatch();
  for (int count = 0; rows_done_ < request_.clip.Height(); ++rows_done_, ++count) {
    // The count starts anew in each call while rows_done_ carries on, so a call finishes at least
    // one batch before it can pause.
    if (may_pause && count > 0 && count % batch == 0 && pause->ShouldPause())
      return status_;
    if (!(engine_ ? engine_->ComposeRow(rows_done_) : PickRow(rows_done_)))
      return status_ = ProgressStatus::Failed;
  }
  return status_ = ProgressStatus::Done;
}

// A mirrored image is produced from the bottom, so that the source is still read from the top.
bool CQX_BitmapStretcher::PickRow(int step) {
  const CQX_RectI& clip = request_.clip;
  const bool mirrored = request_.height < 0;
  const int height = Magnitude(request_.height);
  const int line = mirrored ? clip.Height() - 1 - step : step;
  const int64_t upright_row = mirrored ? height - 1 - (clip.top + line) : clip.top + line;
  const auto source_row = static_cast<int>(upright_row * source_->GetHeight() / height);
  const auto pick = [&](const CQX_DIBSource& from, HeapBytes& to, int bpp) {
    from.DownSampleScanline(source_row, to.data(), bpp, Magnitude(request_.width), request_.width < 0, clip.left,
                            clip.Width());
  };
  source_->SkipToScanline(source_row, nullptr);
  pick(*source_, row_, BitsPerPixel(format_));
  if (!mask_row_.empty())
    pick(*source_->GetAlphaMask(), mask_row_, 8);
  return composer_->ComposeScanline(line, row_.data(), mask_row_.data());
}

std::unique_ptr<CQX_DIBitmap> CQX_DIBSource::CreateStretched(int width, int height, uint32_t flags,
                                                             const CQX_RectI* clip) const {
  const CQX_RectI rect = ClipRect({0, 0, Magnitude(width), Magnitude(height)}, clip);
  // A copy at the source's own size skips the stretcher, and with it the change of format.
  // Negative sizes never match here, so they still mirror.
  if (width == width_ && height == height_)
    return Clone(&rect);
  CQX_BitmapStorer storer;
  return CQX_BitmapStretcher::Run(storer, *this, {width, height, rect, flags}) ? storer.Detach() : nullptr;
}
