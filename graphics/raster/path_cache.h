#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "graphics/path/path.h"
#include "graphics/raster/outline_rasterizer.h"

// Clip coverage is produced in bands of this many rows.
inline constexpr int QxRasterBandHeight = 18;

// All that decides the coverage of a clip path.
struct CQX_PathCacheKey {
  CQX_Path path;
  CQX_RectI clip_box;
  uint32_t fill_mode = 0;
  CQX_AffineMatrix matrix;
};

uint64_t QxHashPathCacheKey(const CQX_PathCacheKey& key);
bool QxPathCacheKeyEqual(const CQX_PathCacheKey& first, const CQX_PathCacheKey& second);

// A filled path as cells, and the bands of it that have been rendered. May throw std::bad_alloc.
class CQX_RasterizedPath {
 public:
  explicit CQX_RasterizedPath(const CQX_PathCacheKey& key);

  const CQX_RectI& GetBounds() const { return bounds_; }
  // Writes the coverage into a zeroed 8-bit mask whose corner lies at (`left`, `top`).
  [[nodiscard]] bool CopyBand(CQX_DIBitmap& target, int left, int top);

 private:
  const CQX_DIBitmap* Band(int index);

  OutlineRasterizer rasterizer_;
  CQX_RectI bounds_;
  bool no_smoothing_;
  std::map<int, std::unique_ptr<CQX_DIBitmap>> bands_;
};

// The clip paths that one driver has rasterized, for when they come again.
class CQX_PathCache {
 public:
  static constexpr size_t kTrimSize = 100;

  // Rasterizes the path unless an equal key is known.
  std::shared_ptr<CQX_RasterizedPath> Rasterize(CQX_PathCacheKey key);
  // Forgets everything once there are kTrimSize entries; records that are in use live on with their users.
  void Trim();
  size_t GetSize() const { return records_.size(); }

 private:
  using Hash = decltype(&QxHashPathCacheKey);
  using Equal = decltype(&QxPathCacheKeyEqual);

  std::unordered_map<CQX_PathCacheKey, std::shared_ptr<CQX_RasterizedPath>, Hash, Equal> records_{0, QxHashPathCacheKey,
                                                                                                  QxPathCacheKeyEqual};
};
