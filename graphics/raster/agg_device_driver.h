#pragma once

#include <memory>
#include <vector>

#include "graphics/raster/clip_region.h"
#include "graphics/raster/device_driver.h"
#include "graphics/raster/path_cache.h"

// The rarer settings of a device that draws into a bitmap.
struct BitmapDeviceOptions {
  int user_value = 0;
  // The bitmap holds red, green, blue instead of blue, green, red.
  bool rgb_byte_order = false;
  // What lies under the bitmap: of its size and depth, and not owned.
  const CQX_DIBitmap* backdrop = nullptr;
  // Paths go over the backdrop instead of over what has been drawn.
  bool compose_over_backdrop = false;
};

// Draws into a bitmap, which it does not own, with anti-aliasing. Paths and rectangles take the Normal blend mode
// only. Drawing into a bitmap without pixels succeeds and does nothing.
class CQX_AggDeviceDriver : public IQX_RenderDeviceDriver {
 public:
  explicit CQX_AggDeviceDriver(CQX_DIBitmap& bitmap, const BitmapDeviceOptions& options = {});

  int GetCapability(DeviceCapability id) const override;
  bool IsAntiAliasing() const override { return true; }
  void SetOptionFlag(bool flag) override { option_flag_ = flag; }
  bool GetOptionFlag() const override { return option_flag_; }
  // Ignored unless both are at least 100.
  void SetResolution(int x, int y) override;

  void PushState() override;
  void PopState(bool keep_saved) override;
  // The saved clips become none, too.
  void ResetClip() override;
  bool ClipToFilledPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, uint32_t fill_mode) override;
  bool ClipToStrokedPath(const CQX_Path& path, const CQX_AffineMatrix* outline_matrix, const CQX_StrokeState& stroke,
                         const CQX_AffineMatrix* path_matrix) override;
  std::optional<CQX_RectI> GetClipBox() const override { return ClipBox(); }
  const CQX_DIBitmap* GetClipMask() const override { return clip_ ? clip_->GetMask().Get() : nullptr; }

  bool DrawPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                uint32_t fill_color, uint32_t stroke_color, uint32_t fill_mode, const PaintOptions& options) override;
  bool SetPixel(int x, int y, uint32_t color, const PaintOptions& options) override;
  bool FillRect(const CQX_RectI* rect, uint32_t color, const PaintOptions& options) override;

  bool ReadBitmap(CQX_DIBitmap& target, int left, int top, ColorTransform transform, bool direct) override;
  const CQX_DIBitmap* GetBackdropBitmap() const override { return options_.backdrop; }
  bool BlitBitmap(const CQX_DIBSource& source, uint32_t color, const BlitArea& area,
                  const PaintOptions& options) override;
  bool StretchBitmap(const CQX_DIBSource& source, uint32_t color, const CQX_RectI& dest, const CQX_RectI* clip,
                     uint32_t stretch_flags, const PaintOptions& options) override;
  bool BeginTransformedBitmap(const CQX_DIBSource& source, uint8_t bitmap_alpha, uint32_t color,
                              const CQX_AffineMatrix& matrix, uint32_t stretch_flags,
                              std::unique_ptr<TransformedBitmapJob>& job, const PaintOptions& options) override;

  uint8_t* GetBitmapBuffer() const { return bitmap_.GetBuffer(); }
  CQX_PathCache& GetPathCache() { return path_cache_; }

 private:
  uint32_t RenderCaps() const;
  CQX_RectI ClipBox() const { return clip_ ? clip_->GetBox() : bitmap_.GetRect(); }
  // Whether red and blue are exchanged, which only RGB pixels can be.
  bool IsRedFirst() const;
  CompositeOptions Clipped(const PaintOptions& options) const;
  void InstallClip(std::unique_ptr<CQX_ClipRegion> clip);
  bool EnsureClip();

  bool FillPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, uint32_t color, const PaintOptions& options);
  bool StrokePath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState& stroke, uint32_t color,
                  const PaintOptions& options);
  bool DrawRasterizedPath(OutlineRasterizer& rasterizer, uint32_t color, const PaintOptions& options);

  CQX_DIBitmap& bitmap_;
  const BitmapDeviceOptions options_;
  CQX_PathCache path_cache_;
  // Null stands for no clip.
  std::unique_ptr<CQX_ClipRegion> clip_;
  std::vector<std::unique_ptr<CQX_ClipRegion>> saved_clips_;
  uint32_t last_fill_mode_ = 0;
  bool option_flag_ = false;
  int resolution_x_ = kDefaultDeviceResolution;
  int resolution_y_ = kDefaultDeviceResolution;
};
