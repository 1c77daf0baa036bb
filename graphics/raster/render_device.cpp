/*
 * Chooses how fills, strokes and lines reach the driver. DrawPath packs its arguments into a
 * Drawing and splits on the stroke: with a visible one it goes to DrawAsGiven, without one
 * DrawUnstroked tries lines, rectangles and hairlines before falling back to it. DrawAsGiven hands
 * the drawing to the driver or, for a visible fill under a stroke that is not opaque, may compose
 * it in a bitmap that is blitted back. Size, capabilities and clip box are cached from the driver,
 * so they must be read again when the driver or its clip changes.
 */
#include "graphics/raster/render_device.h"

#include <cmath>

#include "graphics/raster/agg_device_driver.h"

// Refers to the path, matrix and stroke without owning them, so it must not outlive the DrawPath
// call that made it.
struct CQX_RenderDevice::Drawing {
  uint8_t FillAlpha() const { return fill_mode & kFillRuleMask ? options.alpha_flag.FillAlpha(fill_color) : 0; }
  uint8_t StrokeAlpha() const { return stroke ? options.alpha_flag.StrokeAlpha(stroke_color) : 0; }
  PointF Place(const CQX_PathPoint& point) const {
    return matrix ? matrix->Transform(point.Position()) : point.Position();
  }
  // A shape without area is shown a whole pixel wide, and so more faintly.
  Drawing Faint() const {
    Drawing faint = *this;
    // An opaque 255 becomes 63, and an alpha below 4 becomes 0.
    faint.options.alpha_flag.SetFillAlpha(faint.fill_color, FillAlpha() / 4);
    return faint;
  }
  bool DrawWith(IQX_RenderDeviceDriver& driver) const {
    return driver.DrawPath(path, matrix, stroke, fill_color, stroke_color, fill_mode, options);
  }

  const CQX_Path& path;
  const CQX_AffineMatrix* matrix;
  const CQX_StrokeState* stroke;
  uint32_t fill_color;
  uint32_t stroke_color;
  uint32_t fill_mode;
  PaintOptions options;
};

namespace {

// Options under which a colour strokes as it would have filled.
PaintOptions FillAsStroke(PaintOptions options) {
  // The fill's alpha moves over to the stroke and leaves 0 behind, so that the path is not filled
  // as well.
  options.alpha_flag.stroke_alpha = std::exchange(options.alpha_flag.fill_alpha, 0);
  return options;
}

}  // namespace

void CQX_RenderDevice::SetDeviceDriver(std::unique_ptr<IQX_RenderDeviceDriver> driver) {
  driver_ = std::move(driver);
  InitDeviceInfo();
}

void CQX_RenderDevice::InitDeviceInfo() {
  width_ = driver_->GetCapability(DeviceCapability::Width);
  height_ = driver_->GetCapability(DeviceCapability::Height);
  bits_per_pixel_ = driver_->GetCapability(DeviceCapability::BitsPerPixel);
  render_caps_ = driver_->GetCapability(DeviceCapability::RenderCaps);
  device_class_ = driver_->GetCapability(DeviceCapability::DeviceClass);
  resolution_x_ = driver_->GetCapability(DeviceCapability::ResolutionX);
  resolution_y_ = driver_->GetCapability(DeviceCapability::ResolutionY);
  // Comes last, since without a clip from the driver the box falls back to the width and height
  // read above.
  UpdateClipBox();
}

void CQX_RenderDevice::UpdateClipBox() {
  clip_box_ = driver_->GetClipBox().value_or(CQX_RectI(0, 0, width_, height_));
}

void CQX_RenderDevice::ResetClip() {
  driver_->ResetClip();
  UpdateClipBox();
}

bool CQX_RenderDevice::CreateCompatibleBitmap(CQX_DIBitmap& bitmap, int width, int height) const {
  const bool alpha = render_caps_ & kCapsAlpha;
  if (render_caps_ & kCapsCmyk)
    return bitmap.Create(width, height, alpha ? QxFormatCmyka : QxFormatCmyk);
  if (render_caps_ & kCapsByteMask)
    return bitmap.Create(width, height, QxFormat8bppMask);
  return bitmap.Create(width, height, alpha ? QxFormatArgb : QxFormatRgb);
}

bool CQX_RenderDevice::BlitBack(const CQX_DIBitmap& bitmap, const CQX_RectI& rect) {
  // Just the corner comes from the rectangle. The size is the bitmap's, which DrawOffScreen scales
  // by the device transform.
  const BlitArea area{rect.left, rect.top, bitmap.GetWidth(), bitmap.GetHeight()};
  return driver_->BlitBitmap(bitmap, bitmap.IsMask() ? kOpaqueBlack : 0, area, {});
}

bool CQX_RenderDevice::FillRect(const CQX_RectI& wanted, uint32_t color, const PaintOptions& options) {
  if (driver_->FillRect(&wanted, color, options))
    return true;
  // When the driver declines, the pixels are read, composited here and written back, which needs a
  // readable device. The rectangle is clipped to the device first, and an empty one counts as
  // done.
  if (!(render_caps_ & kCapsReadable))
    return false;
  const CQX_RectI rect = ClipRect({0, 0, width_, height_}, &wanted);
  CQX_DIBitmap bitmap;
  return rect.IsEmpty() || (CreateCompatibleBitmap(bitmap, rect.Width(), rect.Height()) &&
                            driver_->ReadBitmap(bitmap, rect.left, rect.top, nullptr, false) &&
                            bitmap.CompositeRect(bitmap.GetRect(), color, options) && BlitBack(bitmap, rect));
}

bool CQX_RenderDevice::DrawCosmeticLine(PointF from, PointF to, uint32_t color, uint32_t fill_mode,
                                        const PaintOptions& options) {
  // The driver's own line is tried for opaque colours, and if they are CMYK, just when it claims
  // to support that. Otherwise, or if it declines, the line is stroked as a path; the colour's
  // alpha is a fill's and has to be moved to the stroke.
  const bool driver_may_draw = !options.alpha_flag.cmyk || (render_caps_ & kCapsCmykCosmeticLines);
  if (driver_may_draw && options.alpha_flag.FillAlpha(color) == kOpaque &&
      driver_->DrawCosmeticLine(from, to, color, options))
    return true;
  CQX_Path line;
  const CQX_StrokeState stroke;
  return line.AppendLine(from, to) &&
         driver_->DrawPath(line, nullptr, &stroke, 0, color, fill_mode, FillAsStroke(options));
}

bool CQX_RenderDevice::DrawPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                                uint32_t fill_color, uint32_t stroke_color, uint32_t fill_mode,
                                const PaintOptions& options) {
  const Drawing drawing{path, matrix, stroke, fill_color, stroke_color, fill_mode, options};
  return drawing.StrokeAlpha() == 0 ? DrawUnstroked(drawing) : DrawAsGiven(drawing);
}

bool CQX_RenderDevice::DrawAsGiven(const Drawing& drawing) {
  // The comparison asks that kFillWithStroke is set and kFillNeverOffScreen is not. A stroke alpha
  // of 0 also counts as not opaque, so an unstroked drawing can go off screen too.
  const bool off_screen = drawing.FillAlpha() != 0 && drawing.StrokeAlpha() != kOpaque &&
                          (drawing.fill_mode & (kFillWithStroke | kFillNeverOffScreen)) == kFillWithStroke;
  return off_screen ? DrawOffScreen(drawing) : drawing.DrawWith(*driver_);
}

bool CQX_RenderDevice::DrawUnstroked(const Drawing& drawing) {
  const CQX_Path& path = drawing.path;
  const uint32_t mode = drawing.fill_mode;
  if (const auto points = path.GetPoints(); points.size() == 2)
    return DrawCosmeticLine(drawing.Place(points[0]), drawing.Place(points[1]), drawing.fill_color, mode,
                            drawing.options);
  // Failing here is not an error: the path goes on to the more general ways below.
  if (!(mode & kFillNoRectShortcut)) {
    if (const auto rect = path.IsRectWithMatrix(drawing.matrix); rect && FillSnappedRect(drawing, *rect))
      return true;
  }
  const std::optional<CQX_Path::ZeroArea> zero_area = path.GetZeroAreaPath();
  // The hairlines are drawn in addition to the fill, which still follows, so that parts without
  // area show up.
  if (zero_area && (mode & kFillRuleMask) && !(mode & (kFillWithStroke | kFillNoHairlines)) &&
      device_class_ != kDeviceClassPrinter)
    DrawHairlines(drawing, zero_area->path);
  if (!zero_area && driver_->IsAntiAliasing() && !driver_->GetOptionFlag()) {
    if (const std::optional<CQX_Path> line = path.GetSingleLine())
      return DrawSingleLine(drawing, *line);
  }
  return DrawAsGiven(drawing);
}

bool CQX_RenderDevice::FillSnappedRect(const Drawing& drawing, const CQX_RectF& rect) {
  const SnappedRect snapped = SnapToPixels(rect);
  const Drawing fill = snapped.thin && FitsThinShapes() ? drawing.Faint() : drawing;
  return FillRect(snapped.rect, fill.fill_color, fill.options);
}

void CQX_RenderDevice::DrawHairlines(const Drawing& drawing, const CQX_Path& lines) {
  CQX_StrokeState hairline;
  hairline.line_width = 0;
  // Of the drawing's mode just kFillNoSmoothing is kept; without a fill rule the lines are stroked
  // and not filled.
  const uint32_t mode = (drawing.fill_mode & kFillNoSmoothing) | kFillStrokeInDeviceSpace;
  // Whatever stops these also stops the fill that follows, which reports it.
  static_cast<void>(driver_->DrawPath(lines, drawing.matrix, &hairline, drawing.fill_color, drawing.fill_color, mode,
                                      FillAsStroke(drawing.options)));
}

bool CQX_RenderDevice::DrawSingleLine(const Drawing& drawing, const CQX_Path& line) {
  const auto p = drawing.path.GetPoints();
  // A path that goes out and back along a row or column, such as (0,0), (10,0), (0,0), keeps its
  // full alpha; other single lines get a quarter of it. The test uses the points before the matrix
  // is applied.
  const bool upright_and_back =
      p.size() == 3 && p[0].Position() == p[2].Position() && (p[0].x == p[1].x || p[0].y == p[1].y);
  const Drawing fill = upright_and_back ? drawing : drawing.Faint();
  const auto end = [&](int i) { return SnapToPixelCenter(drawing.Place(line.GetPoints()[i])); };
  return DrawCosmeticLine(end(0), end(1), fill.fill_color, fill.fill_mode, fill.options);
}

// The stroke goes over what was there before the fill, so that the fill does not show through it.
bool CQX_RenderDevice::DrawOffScreen(const Drawing& drawing) {
  if (!(render_caps_ & kCapsReadable))
    return false;
  const CQX_StrokeState* stroke = drawing.stroke;
  CQX_AffineMatrix matrix = drawing.matrix ? *drawing.matrix : CQX_AffineMatrix();
  const CQX_RectF box = stroke ? drawing.path.GetBoundingBoxWithStroke(stroke->line_width, stroke->miter_limit)
                               : drawing.path.GetBoundingBox();
  const CQX_RectI outer = matrix.MapRect(box).GetOuterRect();
  const CQX_RectI rect = ClipRect({0, 0, width_, height_}, &outer);
  if (rect.IsEmpty())
    return true;
  // The bitmap is sized in scaled pixels: a 100 by 40 rectangle under a scale of 2 gets 200 by 80.
  const float scale_x = std::fabs(GetCTM().a);
  const float scale_y = std::fabs(GetCTM().d);
  CQX_DIBitmap bitmap;
  CQX_DIBitmap backdrop;
  // A bitmap with alpha is not loaded with the device's pixels. The backdrop has to be copied
  // before anything is drawn, as it stands for what lay there before the fill.
  if (!CreateCompatibleBitmap(bitmap, QxRoundFloatToInt(static_cast<float>(rect.Width()) * scale_x),
                              QxRoundFloatToInt(static_cast<float>(rect.Height()) * scale_y)) ||
      !(bitmap.HasAlpha() || driver_->ReadBitmap(bitmap, rect.left, rect.top, nullptr, false)) ||
      !backdrop.Copy(bitmap))
    return false;
  // Shift first, then scale: with rect.left at 100 and a scale of 2, a point at 110 lands on 20.
  // Scaled first, it would land on 120.
  matrix.Translate(static_cast<float>(-rect.left), static_cast<float>(-rect.top));
  matrix.Concat(scale_x, 0, 0, scale_y, 0, 0);
  Drawing moved = drawing;
  moved.matrix = &matrix;
  CQX_AggDeviceDriver off_screen(bitmap, {.backdrop = &backdrop, .compose_over_backdrop = true});
  return moved.DrawWith(off_screen) && BlitBack(bitmap, rect);
}
