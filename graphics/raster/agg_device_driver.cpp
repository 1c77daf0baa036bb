// The driver's capabilities, clipping and paths; its pixel and bitmap operations are in agg_device_pixels.cpp.

#include "graphics/raster/agg_device_driver.h"

#include <algorithm>
#include <cmath>

#include "graphics/out_of_memory.h"
#include "graphics/raster/owner_maps.h"
#include "graphics/raster/path_conversion.h"
#include "graphics/raster/span_renderer.h"

namespace {

constexpr int kLeastResolution = 100;
// Besides the named bits, those that say that the driver composites with alpha, blends and clips softly.
constexpr uint32_t kCommonCaps = 0x1001A0 | kCapsReadable | kCapsCmykCosmeticLines;

// Strokes at the device's scale, where the limits on width and flatness apply, and only then turns and skews.
void RasterizeUserSpaceStroke(OutlineRasterizer& rasterizer, const CQX_Path& path, const CQX_AffineMatrix& matrix,
                              const CQX_StrokeState& stroke) {
  // Taking the larger of the two keeps a quarter turn usable: with a = 0 and b = 2 the scale is 2,
  // where `a` alone would give 0.
  const float scale = std::max(std::fabs(matrix.a), std::fabs(matrix.b));
  // Zero, subnormal, infinite and NaN scales stop here, before they become divisors. The
  // rasterizer then stays without an outline.
  if (!std::isnormal(scale))
    return;
  // Splits the matrix so that `placement` followed by `shape` gives it back. With a = 3, d = 6 and
  // no skew, the scale is 3, `shape` is (1, 0, 0, 2), and `placement` enlarges evenly by 3. The
  // pen is thus applied under an even scale, and `shape` then distorts the finished outline.
  const CQX_AffineMatrix shape(matrix.a / scale, matrix.b / scale, matrix.c / scale, matrix.d / scale, 0, 0);
  const CQX_AffineMatrix placement = matrix * shape.Inverse();
  // The limit is tested under the full matrix, as `placement` alone does not lead to device
  // coordinates. An empty result means that the path is used as it stands.
  const std::optional<CQX_Path> clamped = QxClampPathToDeviceLimit(path, &matrix);
  const AggPath outline = QxBuildAggPath(clamped ? *clamped : path, &placement, &stroke, FarPoints::Keep);
  QxRasterizeStroke(rasterizer, outline, &shape, stroke, scale);
}

}  // namespace

// The bitmap is held by reference and must outlive the driver. The options are copied, but the
// backdrop in them remains a bare pointer with the same demand on its lifetime.
CQX_AggDeviceDriver::CQX_AggDeviceDriver(CQX_DIBitmap& bitmap, const BitmapDeviceOptions& options)
    : bitmap_(bitmap), options_(options) {}

int CQX_AggDeviceDriver::GetCapability(DeviceCapability id) const {
  switch (id) {
    case DeviceCapability::DeviceClass:
      return kDeviceClassDisplay;
    case DeviceCapability::Width:
      return bitmap_.GetWidth();
    case DeviceCapability::Height:
      return bitmap_.GetHeight();
    case DeviceCapability::BitsPerPixel:
      return bitmap_.GetBpp();
    case DeviceCapability::RenderCaps:
      return static_cast<int>(RenderCaps());
    case DeviceCapability::UserValue:
      return options_.user_value;
    case DeviceCapability::ResolutionX:
      return resolution_x_;
    case DeviceCapability::ResolutionY:
      return resolution_y_;
  }
  return 0;
}

// Worked out from the bitmap at each call, so the answer follows its present format.
uint32_t CQX_AggDeviceDriver::RenderCaps() const {
  uint32_t caps = kCommonCaps;
  if (bitmap_.HasAlpha())
    caps |= kCapsAlpha;
  if (bitmap_.IsMask())
    caps |= bitmap_.GetBpp() == 1 ? kCapsBitMask : kCapsByteMask;
  if (bitmap_.IsCmyk())
    caps |= kCapsCmyk;
  return options_.rgb_byte_order ? caps | kCapsRgbByteOrder : caps;
}

void CQX_AggDeviceDriver::SetResolution(int x, int y) {
  // The pair is taken whole or not at all: 300 by 72 changes neither value.
  if (x < kLeastResolution || y < kLeastResolution)
    return;
  resolution_x_ = x;
  resolution_y_ = y;
}

bool CQX_AggDeviceDriver::IsRedFirst() const {
  return options_.rgb_byte_order && bitmap_.GetBpp() > 8 && !bitmap_.IsCmyk();
}

CompositeOptions CQX_AggDeviceDriver::Clipped(const PaintOptions& options) const {
  return CompositeOptions::From(options, clip_.get(), IsRedFirst());
}

// A region becomes the current clip through here, which enters it in the owner map for this
// driver. The assignment comes first: it destroys the previous region, whose destructor takes that
// one out of the map.
void CQX_AggDeviceDriver::InstallClip(std::unique_ptr<CQX_ClipRegion> clip) {
  clip_ = std::move(clip);
  QxRegisterClipOwner(clip_.get(), this);
}

// Makes a region of the whole bitmap when there is no clip yet, so that the intersecting methods
// have something to narrow. False means that the allocation failed and `clip_` is still null.
bool CQX_AggDeviceDriver::EnsureClip() {
  if (!clip_)
    InstallClip(QxTryMakeUnique<CQX_ClipRegion>(bitmap_.GetWidth(), bitmap_.GetHeight()));
  return clip_ != nullptr;
}

void CQX_AggDeviceDriver::PushState() {
  auto copy = clip_ ? QxTryMakeUnique<CQX_ClipRegion>(*clip_) : nullptr;
  // `copy` is null both without a clip and after a failed copy; the second test tells them apart.
  // The absence of a clip is saved as a null entry, which PopState turns back into no clip.
  if (copy || !clip_)
    UnlessOutOfMemory([&] { return &saved_clips_.emplace_back(std::move(copy)); });
}

void CQX_AggDeviceDriver::PopState(bool keep_saved) {
  // An empty stack and a null entry both lift the clip. With `keep_saved` a copy is installed, so
  // the entry can be restored again, and if the copy fails the current clip stays in force.
  if (saved_clips_.empty() || !saved_clips_.back())
    clip_.reset();
  else if (!keep_saved)
    InstallClip(std::move(saved_clips_.back()));
  else if (auto copy = QxTryMakeUnique<CQX_ClipRegion>(*saved_clips_.back()))
    InstallClip(std::move(copy));
  // Has to follow the restoring above, which reads or moves from the last entry.
  if (!keep_saved && !saved_clips_.empty())
    saved_clips_.pop_back();
}

void CQX_AggDeviceDriver::ResetClip() {
  clip_.reset();
  // Entries are emptied, not removed, so that later calls of PopState still pair with those of
  // PushState.
  for (auto& saved : saved_clips_)
    saved.reset();
}

bool CQX_AggDeviceDriver::ClipToFilledPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, uint32_t fill_mode) {
  // Stored before anything can fail, because ClipToStrokedPath has no mode of its own and takes
  // the smoothing bit from here.
  last_fill_mode_ = fill_mode;
  if (!EnsureClip())
    return false;
  const std::optional<CQX_RectF> plain = path.IsRectWithMatrix(matrix);
  // The looser test for a rectangle runs when the strict one fails and the option flag is off.
  // With the flag on, such a path is clipped by its coverage instead.
  std::optional<CQX_RectF> rect = plain || option_flag_ ? plain : path.IsAxisAlignedRect(matrix);
  if (!rect)
    return clip_->IntersectPath({fill_mode, path, matrix});
  // Cutting to the bitmap comes before the conversion to whole pixels, so huge coordinates do not
  // reach it.
  rect->Intersect(CQX_RectF(bitmap_.GetRect()));
  // All zeros say that it misses the device; snapping would make a pixel of that.
  return clip_->IntersectRect(plain || *rect == CQX_RectF() ? rect->GetOuterRect() : SnapToPixels(*rect).rect);
}

// Rasterizes the stroke into a mask and multiplies that into the clip. `path_matrix` moves the
// points before the pen is applied, while `outline_matrix` goes to the stroking step.
bool CQX_AggDeviceDriver::ClipToStrokedPath(const CQX_Path& path, const CQX_AffineMatrix* outline_matrix,
                                            const CQX_StrokeState& stroke, const CQX_AffineMatrix* path_matrix) {
  return EnsureClip() && UnlessOutOfMemory([&] {
           OutlineRasterizer rasterizer(bitmap_.GetRect(), kFillNonZero);
           const AggPath outline = QxBuildAggPath(path, path_matrix, nullptr, FarPoints::Clamp);
           QxRasterizeStroke(rasterizer, outline, outline_matrix, stroke, 1);
           const CQX_RectI box = ClipRect(rasterizer.GetBounds(), &clip_->GetBox());
           // A stroke that misses the clip leaves an empty region, which is a success: later
           // drawing is clipped away.
           if (box.IsEmpty())
             return clip_->IntersectRect(box);
           CQX_DIBitmap mask;
           if (!mask.Create(box.Width(), box.Height(), QxFormat8bppMask))
             return false;
           rasterizer.RenderMask(mask, box.left, box.top, last_fill_mode_ & kFillNoSmoothing);
           return clip_->IntersectMask(box.left, box.top, mask);
         });
}

bool CQX_AggDeviceDriver::DrawPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                                   uint32_t fill_color, uint32_t stroke_color, uint32_t fill_mode,
                                   const PaintOptions& options) {
  if (options.blend != QxBlendMode::Normal)
    return false;
  if (!GetBitmapBuffer())
    return true;
  last_fill_mode_ = fill_mode;
  const AlphaFlag& flag = options.alpha_flag;
  const bool fills = (fill_mode & kFillRuleMask) && flag.FillAlpha(fill_color);
  const bool strokes = stroke && flag.StrokeAlpha(stroke_color);
  // Fill and stroke share DrawRasterizedPath, so the stroke's alpha moves into the fill slot for
  // its pass.
  const PaintOptions stroke_options{{.fill_alpha = flag.stroke_alpha, .cmyk = flag.cmyk}, options.transform};
  return UnlessOutOfMemory([&] {
    // The fill goes first so that the stroke lies on top. A part that is not wanted counts as
    // done, and a failed fill prevents the stroke.
    return (!fills || FillPath(path, matrix, fill_color, options)) &&
           (!strokes || StrokePath(path, matrix, *stroke, stroke_color, stroke_options));
  });
}

bool CQX_AggDeviceDriver::FillPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, uint32_t color,
                                   const PaintOptions& options) {
  OutlineRasterizer rasterizer(bitmap_.GetRect(), last_fill_mode_);
  RasterizeFill(rasterizer, QxBuildAggPath(path, matrix, nullptr, FarPoints::Clamp));
  return DrawRasterizedPath(rasterizer, color, options);
}

bool CQX_AggDeviceDriver::StrokePath(const CQX_Path& path, const CQX_AffineMatrix* matrix,
                                     const CQX_StrokeState& stroke, uint32_t color, const PaintOptions& options) {
  // Non-zero whatever the path's own rule, since a stroke's outline overlaps itself and even-odd
  // would leave holes there.
  OutlineRasterizer rasterizer(bitmap_.GetRect(), kFillNonZero);
  // In device space the matrix moves the points but not the pen: a width of 2 stays 2 pixels under
  // a threefold enlargement.
  if (last_fill_mode_ & kFillStrokeInDeviceSpace)
    QxRasterizeStroke(rasterizer, QxBuildAggPath(path, matrix, nullptr, FarPoints::Clamp), nullptr, stroke, 1);
  else
    RasterizeUserSpaceStroke(rasterizer, path, matrix ? *matrix : CQX_AffineMatrix(), stroke);
  return DrawRasterizedPath(rasterizer, color, options);
}

// Paints what the caller has rasterized, with the mode bits that DrawPath stored. The sweep is
// held to the rows of the renderer's clip box.
bool CQX_AggDeviceDriver::DrawRasterizedPath(OutlineRasterizer& rasterizer, uint32_t color,
                                             const PaintOptions& options) {
  CQX_Renderer renderer;
  const CQX_DIBitmap* backdrop = options_.compose_over_backdrop ? options_.backdrop : nullptr;
  if (!renderer.Init(bitmap_, backdrop, color, last_fill_mode_ & kFillFullCover, Clipped(options)))
    return false;
  const CQX_RectI& box = renderer.GetClipBox();
  return rasterizer.Sweep(box.top, box.bottom, last_fill_mode_ & kFillNoSmoothing, renderer);
}
