#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/path/path.h"
#include "graphics/path/stroke_state.h"
#include "graphics/raster/fill_mode.h"
#include "graphics/resample/stretch_flags.h"

enum class DeviceCapability {
  DeviceClass = 1,
  Width = 2,
  Height = 3,
  BitsPerPixel = 4,
  RenderCaps = 7,
  // A value that the device's creator chose.
  UserValue = 8,
  ResolutionX = 9,
  ResolutionY = 10,
};

inline constexpr int kDeviceClassDisplay = 1;
inline constexpr int kDeviceClassPrinter = 2;
inline constexpr int kDefaultDeviceResolution = 120;

// The bits of DeviceCapability::RenderCaps.
inline constexpr uint32_t kCapsReadable = 0x1;
inline constexpr uint32_t kCapsRgbByteOrder = 0x8;
inline constexpr uint32_t kCapsCmykCosmeticLines = 0x10;
inline constexpr uint32_t kCapsAlpha = 0x40;
inline constexpr uint32_t kCapsCmyk = 0x200;
inline constexpr uint32_t kCapsBitMask = 0x400;
inline constexpr uint32_t kCapsByteMask = 0x800;

// The drawing of a transformed bitmap, between its steps. It must not outlive the source, nor a change of the clip.
class TransformedBitmapJob {
 public:
  virtual ~TransformedBitmapJob() = default;
  virtual ProgressStatus Continue(IQX_Pause* pause) = 0;
};

// What a CQX_RenderDevice draws through. A null matrix is the identity. An operation that a driver lacks answers false,
// and the device may then find another way.
class IQX_RenderDeviceDriver : public CQX_Object {
 public:
  virtual ~IQX_RenderDeviceDriver() = default;

  virtual int GetCapability(DeviceCapability id) const = 0;
  virtual CQX_AffineMatrix GetDeviceTransform() const { return {}; }
  virtual bool IsAntiAliasing() const { return false; }
  // While set, thin shapes and clip rectangles are taken as they are instead of being fitted to the pixels.
  virtual void SetOptionFlag(bool /*flag*/) {}
  virtual bool GetOptionFlag() const { return false; }
  virtual void SetResolution(int /*x*/, int /*y*/) {}

  // Save and restore the clip. With `keep_saved`, the saved one stays on the stack.
  virtual void PushState() = 0;
  virtual void PopState(bool keep_saved) = 0;
  virtual void ResetClip() {}
  [[nodiscard]] virtual bool ClipToFilledPath(const CQX_Path& path, const CQX_AffineMatrix* matrix,
                                              uint32_t fill_mode) = 0;
  // The path is placed by `path_matrix` and stroked, and the outline is then shaped by `outline_matrix`.
  [[nodiscard]] virtual bool ClipToStrokedPath(const CQX_Path& /*path*/, const CQX_AffineMatrix* /*outline_matrix*/,
                                               const CQX_StrokeState& /*stroke*/,
                                               const CQX_AffineMatrix* /*path_matrix*/) {
    return false;
  }
  virtual std::optional<CQX_RectI> GetClipBox() const = 0;
  // The coverage over the clip box, until the clip changes; null for a rectangle.
  virtual const CQX_DIBitmap* GetClipMask() const { return nullptr; }

  [[nodiscard]] virtual bool DrawPath(const CQX_Path& path, const CQX_AffineMatrix* matrix,
                                      const CQX_StrokeState* stroke, uint32_t fill_color, uint32_t stroke_color,
                                      uint32_t fill_mode, const PaintOptions& options) = 0;
  [[nodiscard]] virtual bool SetPixel(int /*x*/, int /*y*/, uint32_t /*color*/, const PaintOptions&) { return false; }
  // A null rectangle is the whole clip.
  [[nodiscard]] virtual bool FillRect(const CQX_RectI* /*rect*/, uint32_t /*color*/, const PaintOptions&) {
    return false;
  }
  [[nodiscard]] virtual bool DrawCosmeticLine(PointF /*from*/, PointF /*to*/, uint32_t /*color*/, const PaintOptions&) {
    return false;
  }

  // Fills `target` with the pixels from (`left`, `top`) on: over the backdrop, if there is one, unless `direct`.
  [[nodiscard]] virtual bool ReadBitmap(CQX_DIBitmap& /*target*/, int /*left*/, int /*top*/, ColorTransform,
                                        bool /*direct*/) {
    return false;
  }
  virtual const CQX_DIBitmap* GetBackdropBitmap() const { return nullptr; }

  // In these, a mask source is painted in `color`.
  [[nodiscard]] virtual bool BlitBitmap(const CQX_DIBSource& source, uint32_t color, const BlitArea& area,
                                        const PaintOptions& options) = 0;
  // A `dest` whose edges are reversed mirrors the image.
  [[nodiscard]] virtual bool StretchBitmap(const CQX_DIBSource& source, uint32_t color, const CQX_RectI& dest,
                                           const CQX_RectI* clip, uint32_t stretch_flags,
                                           const PaintOptions& options) = 0;
  // `matrix` places the unit square, which the image fills; the blend mode is always Normal. `job` stays null when
  // there is nothing to draw.
  [[nodiscard]] virtual bool BeginTransformedBitmap(const CQX_DIBSource& source, uint8_t bitmap_alpha, uint32_t color,
                                                    const CQX_AffineMatrix& matrix, uint32_t stretch_flags,
                                                    std::unique_ptr<TransformedBitmapJob>& job,
                                                    const PaintOptions& options) = 0;
  virtual ProgressStatus ContinueTransformedBitmap(TransformedBitmapJob* job, IQX_Pause* pause) {
    return job ? job->Continue(pause) : ProgressStatus::Done;
  }
  virtual void CancelTransformedBitmap(std::unique_ptr<TransformedBitmapJob>& job) { job.reset(); }

  // For drivers of other devices to give a meaning to.
  virtual void DriverHookA() {}
  virtual void DriverHookB() {}
  virtual bool DriverHookC() { return false; }
  virtual int DriverHookD() { return 0; }
  virtual bool DriverHookE() { return false; }
  virtual bool DriverHookF() { return true; }
  virtual void DriverHookG() {}
  virtual void DriverHookH() {}
  virtual bool DriverHookI() { return false; }
  virtual bool DriverHookK() { return false; }
  virtual void DriverHookL() {}
  virtual int DriverHookM() { return 0; }
  virtual void DriverHookN(intptr_t, intptr_t, intptr_t) {}
};

struct SnappedRect {
  CQX_RectI rect;
  // It had no width or no height, and was given one pixel.
  bool thin = false;
};

// Whole pixels for a rectangle: as many as its size rounded up, dropping the row and column that it covers least.
SnappedRect SnapToPixels(const CQX_RectF& rect);
