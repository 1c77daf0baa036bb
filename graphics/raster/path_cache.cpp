/*
 * Rasterizes clip paths once and hands out their coverage in bands that are rendered on first use.
 * A key is looked up by hash and then by full comparison; a miss builds a record, which holds the
 * outline's cells and fills in its bands as CopyBand asks for them. Records are shared, so a
 * user's record survives the clearing of the cache.
 */
#include "graphics/raster/path_cache.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#include "core/memory/memory.h"
#include "graphics/raster/fill_mode.h"
#include "graphics/raster/path_conversion.h"

namespace {

// 64-bit FNV-1a.
uint64_t HashWord(uint32_t word) {
  uint64_t hash = 0xcbf29ce484222325;
  for (int shift = 0; shift < 32; shift += 8)
    hash = (hash ^ ((word >> shift) & 0xFF)) * 0x100000001b3;
  return hash;
}

// Both zeros hash alike.
uint64_t HashFloat(float value) {
  return HashWord(value == 0 ? 0 : std::bit_cast<uint32_t>(value));
}

std::array<float, 6> Entries(const CQX_AffineMatrix& m) {
  return {m.a, m.b, m.c, m.d, m.e, m.f};
}

}  // namespace

uint64_t QxHashPathCacheKey(const CQX_PathCacheKey& key) {
  uint64_t hash = HashWord(key.path.GetPointCount()) ^ HashWord(key.fill_mode);
  // Exclusive or ignores order and cancels equal pairs, so different paths can share a hash;
  // QxPathCacheKeyEqual tells them apart.
  for (const CQX_PathPoint& point : key.path.GetPoints())
    hash ^= HashWord(point.flags) ^ HashFloat(point.x) ^ HashFloat(point.y);
  for (const int edge : {key.clip_box.left, key.clip_box.top, key.clip_box.right, key.clip_box.bottom})
    hash ^= HashWord(edge);
  for (const float entry : Entries(key.matrix))
    hash ^= HashFloat(entry);
  return hash;
}

bool QxPathCacheKeyEqual(const CQX_PathCacheKey& first, const CQX_PathCacheKey& second) {
  const auto points = first.path.GetPoints();
  // The counts must be compared first, or the byte comparison could read past the end of the
  // shorter path.
  return first.path.GetPointCount() == second.path.GetPointCount() &&
         QxMemCompare(points.data(), second.path.GetPoints().data(), points.size_bytes()) == 0 &&
         first.clip_box == second.clip_box && first.fill_mode == second.fill_mode &&
         first.matrix.IsIdentity() == second.matrix.IsIdentity() &&
         std::ranges::equal(Entries(first.matrix), Entries(second.matrix),
                            [](float a, float b) { return std::fabs(a - b) <= FLT_EPSILON; });
}

CQX_RasterizedPath::CQX_RasterizedPath(const CQX_PathCacheKey& key)
    : rasterizer_(key.clip_box, key.fill_mode), no_smoothing_(key.fill_mode & kFillNoSmoothing) {
  RasterizeFill(rasterizer_, QxBuildAggPath(key.path, &key.matrix, nullptr, FarPoints::Cut));
  // GetBounds closes the outline, so it has to come after the last vertex. An edge on the clip
  // box's right side, say at 100, falls in pixel 100 and gives a bound of 101, which is cut back
  // here.
  bounds_ = ClipRect(rasterizer_.GetBounds(), &key.clip_box);
}

const CQX_DIBitmap* CQX_RasterizedPath::Band(int index) {
  std::unique_ptr<CQX_DIBitmap>& band = bands_[index];
  if (band)
    return band.get();
  auto fresh = CQX_DIBitmap::Make(bounds_.Width(), QxRasterBandHeight, QxFormat8bppMask);
  if (fresh)
    rasterizer_.RenderMask(*fresh, bounds_.left, bounds_.top + index * QxRasterBandHeight, no_smoothing_);
  // Stored only once rendered, so an exception leaves no half-filled band. After a failed
  // allocation the entry stays null and the next call tries again.
  band = std::move(fresh);
  return band.get();
}

bool CQX_RasterizedPath::CopyBand(CQX_DIBitmap& target, int left, int top) {
  const CQX_RectI rect = ClipRect(CQX_RectI::FromSize(left, top, target.GetWidth(), target.GetHeight()), &bounds_);
  if (rect.IsEmpty())
    return true;
  // The bottom is exclusive, hence the 1. With bounds from row 10 and wanted rows 40 to 70, the
  // bands are 30 / 18 = 1 to 59 / 18 = 3, and band 1 lands at 10 + 18 - 40 = -12 in the target.
  const int last = (rect.bottom - 1 - bounds_.top) / QxRasterBandHeight;
  for (int index = (rect.top - bounds_.top) / QxRasterBandHeight; index <= last; ++index) {
    const CQX_DIBitmap* band = Band(index);
    const BlitArea area{bounds_.left - left, bounds_.top + index * QxRasterBandHeight - top, bounds_.Width(),
                        QxRasterBandHeight};
    if (!band || !target.TransferBitmap(area, *band))
      return false;
  }
  return true;
}

std::shared_ptr<CQX_RasterizedPath> CQX_PathCache::Rasterize(CQX_PathCacheKey key) {
  if (const auto found = records_.find(key); found != records_.end())
    return found->second;
  auto record = std::make_shared<CQX_RasterizedPath>(key);
  // Paths without coverage are not kept and are rasterized anew each time. The key is moved only
  // after the record has been built from it.
  if (!record->GetBounds().IsEmpty())
    records_.emplace(std::move(key), record);
  return record;
}

void CQX_PathCache::Trim() {
  if (records_.size() >= kTrimSize)
    records_.clear();
}
