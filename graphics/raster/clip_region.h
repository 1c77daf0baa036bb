#pragma once

#include <memory>

#include "core/memory/count_ref.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/raster/path_rasterizer.h"

// The pixels that drawing may change: a box, and for a mask region a coverage within it. Copies are cheap and
// independent. Intersecting answers false when memory fails; the region then clips at least as much as before.
class CQX_ClipRegion : public CQX_Object {
 public:
  CQX_ClipRegion(int width, int height);
  CQX_ClipRegion(const CQX_ClipRegion& other);
  CQX_ClipRegion& operator=(const CQX_ClipRegion&) = delete;
  ~CQX_ClipRegion();

  const CQX_RectI& GetBox() const { return box_; }
  bool IsMask() const { return is_mask_; }

  void ResetToRect(const CQX_RectI& box);
  [[nodiscard]] bool IntersectRect(const CQX_RectI& rect);
  // `mask` has 8 bits, and its corner lies at (`left`, `top`).
  [[nodiscard]] bool IntersectMask(int left, int top, const CQX_DIBSource& mask);
  [[nodiscard]] bool IntersectPath(const CQX_PathItem& item);

  // These three answer null for a rectangle region, and when memory fails; then nothing may be painted.
  CQX_CountRef<CQX_DIBitmap> GetMask() const;
  // `y` counts from the top of the box.
  const uint8_t* GetMaskRow(int y) const;
  // From a device pixel inside the box to the end of its row.
  const uint8_t* GetCoverage(int x, int y) const;

 private:
  // Makes the rasterizer this region's alone, before it is changed.
  bool OwnRasterizer();
  bool NarrowMask(const CQX_RectI& box);
  bool StartMask(const CQX_RectI& box, int left, int top, const CQX_DIBSource& mask);
  bool MultiplyMask(const CQX_RectI& box, int left, int top, const CQX_DIBSource& mask);

  const CQX_RectI device_box_;
  CQX_RectI box_;
  bool is_mask_ = false;
  // Made for the first path or mask.
  std::shared_ptr<IQX_PathRasterizer> rasterizer_;
  mutable CQX_CountRef<CQX_DIBitmap> mask_;
};
