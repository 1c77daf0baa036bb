#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/platform/mutex.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/path/path.h"

class CQX_FontFace;

// What a renderer keeps of one face.
struct GlyphCache {
  std::vector<std::unique_ptr<CQX_DIBitmap>> bitmaps;
  std::vector<CQX_Path> outlines;
  std::unique_ptr<CQX_DIBitmap> scratch_bitmap;
};

// Holds a share of each face's glyph cache, and lets go of those that nobody else uses.
class CQX_FontCache : public CQX_LockObject {
 public:
  static uint32_t CacheBytes(const GlyphCache& cache);

  // Takes the place of the face's earlier cache.
  void SetFaceCache(const CQX_FontFace& face, std::shared_ptr<GlyphCache> cache);
  // Does nothing while someone else shares the cache.
  void ReleaseFaceCache(const CQX_FontFace& face);
  // With `force`, also drops the shared caches. Does nothing while another thread works with this holder.
  void Trim(bool force);
  uint64_t EstimatedBytes() const;

 private:
  // A face goes by its FreeType handle or, without one, by its native handle.
  using FaceKey = std::pair<const void*, const void*>;
  static FaceKey KeyOf(const CQX_FontFace& face);

  std::map<FaceKey, std::shared_ptr<GlyphCache>> caches_;
};

// The memory that a bitmap's pixels and palette take; 0 for null and for a source without a pixel buffer.
uint32_t QxBitmapCacheBytes(const CQX_DIBSource* bitmap);
