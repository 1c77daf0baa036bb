#pragma once

#include <memory>

#include "graphics/raster/device_driver.h"

// The drawing target that callers hold. In front of its driver it draws lines, rectangles and shapes without area in
// ways that keep them crisp and visible. Every operation but SetDeviceDriver needs a driver. Colours are read as the
// options' alpha flag says; false means that the drawing is missing or incomplete.
class CQX_RenderDevice : public CQX_Object {
 public:
  virtual ~CQX_RenderDevice() = default;

  void SetDeviceDriver(std::unique_ptr<IQX_RenderDeviceDriver> driver);
  // After changing the clip through it, call UpdateClipBox.
  IQX_RenderDeviceDriver* GetDeviceDriver() const { return driver_.get(); }
  void UpdateClipBox();
  virtual void ResetClip();
  virtual void NotifyDriver(intptr_t first, intptr_t second, intptr_t third) {
    driver_->DriverHookN(first, second, third);
  }
  // For devices of other kinds to give a meaning to.
  virtual void DeviceHookA() {}
  virtual void DeviceHookB() {}

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBpp() const { return bits_per_pixel_; }
  uint32_t GetRenderCaps() const { return render_caps_; }
  int GetResolutionX() const { return resolution_x_; }
  int GetResolutionY() const { return resolution_y_; }
  const CQX_RectI& GetClipBox() const { return clip_box_; }
  CQX_AffineMatrix GetCTM() const { return driver_->GetDeviceTransform(); }
  [[nodiscard]] bool CreateCompatibleBitmap(CQX_DIBitmap& bitmap, int width, int height) const;

  [[nodiscard]] bool FillRect(const CQX_RectI& rect, uint32_t color, const PaintOptions& options = {});
  // A line one pixel wide, in device coordinates.
  [[nodiscard]] bool DrawCosmeticLine(PointF from, PointF to, uint32_t color, uint32_t fill_mode = 0,
                                      const PaintOptions& options = {});
  // `fill_mode` is made of the constants of fill_mode.h. There is no stroke without a state or with a transparent
  // colour.
  [[nodiscard]] bool DrawPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                              uint32_t fill_color, uint32_t stroke_color, uint32_t fill_mode,
                              const PaintOptions& options = {});

 private:
  // The arguments of one DrawPath.
  struct Drawing;

  void InitDeviceInfo();
  bool FitsThinShapes() const { return device_class_ != kDeviceClassPrinter && !driver_->GetOptionFlag(); }
  bool DrawAsGiven(const Drawing& drawing);
  bool DrawUnstroked(const Drawing& drawing);
  bool FillSnappedRect(const Drawing& drawing, const CQX_RectF& rect);
  void DrawHairlines(const Drawing& drawing, const CQX_Path& lines);
  bool DrawSingleLine(const Drawing& drawing, const CQX_Path& line);
  bool DrawOffScreen(const Drawing& drawing);
  bool BlitBack(const CQX_DIBitmap& bitmap, const CQX_RectI& rect);

  std::unique_ptr<IQX_RenderDeviceDriver> driver_;
  int width_ = 0;
  int height_ = 0;
  int bits_per_pixel_ = 0;
  uint32_t render_caps_ = 0;
  int device_class_ = kDeviceClassDisplay;
  CQX_RectI clip_box_;
  int resolution_x_ = kDefaultDeviceResolution;
  int resolution_y_ = kDefaultDeviceResolution;
};
