/*
 * Keeps shares of the renderers' glyph caches by face and estimates their memory. Work on the map
 * goes under the holder's lock, and a share count of one shows that the map alone still owns a
 * cache, which lets it be dropped. Entries go by the face's handle, so they should leave before
 * that handle is given back.
 */
#include "content/font/face/font_cache.h"

#include "content/font/face/font_face.h"

uint32_t QxBitmapCacheBytes(const CQX_DIBSource* bitmap) {
  if (!bitmap || !bitmap->GetBuffer())
    return 0;
  const int bpp = bitmap->GetBpp();
  // A palette counts at full size: 4 << 1 = 8 bytes at 1 bpp, 4 << 8 = 1024 at 8 bpp.
  const uint32_t palette_bytes = !bitmap->IsMask() && (bpp == 1 || bpp == 8) ? sizeof(uint32_t) << bpp : 0;
  return bitmap->GetPitch() * static_cast<uint32_t>(bitmap->GetHeight()) + palette_bytes;
}

uint32_t CQX_FontCache::CacheBytes(const GlyphCache& cache) {
  uint32_t bytes = QxBitmapCacheBytes(cache.scratch_bitmap.get());
  for (const auto& bitmap : cache.bitmaps)
    bytes += QxBitmapCacheBytes(bitmap.get());
  for (const CQX_Path& outline : cache.outlines)
    bytes += static_cast<uint32_t>(outline.GetPoints().size_bytes());
  return bytes;
}

void CQX_FontCache::SetFaceCache(const CQX_FontFace& face, std::shared_ptr<GlyphCache> cache) {
  const CQX_MutexGuard lock(*this);
  if (cache)
    caches_[KeyOf(face)] = std::move(cache);
}

void CQX_FontCache::ReleaseFaceCache(const CQX_FontFace& face) {
  const CQX_MutexGuard lock(*this);
  const auto found = caches_.find(KeyOf(face));
  if (found != caches_.end() && found->second.use_count() == 1)
    caches_.erase(found);
}

void CQX_FontCache::Trim(bool force) {
  if (!QxMutexTryLock(GetMutex()))
    return;
  // A cache forced out here lives on until its other sharers let go.
  std::erase_if(caches_, [force](const auto& entry) { return force || entry.second.use_count() == 1; });
  QxMutexUnlock(GetMutex());
}

uint64_t CQX_FontCache::EstimatedBytes() const {
  const CQX_MutexGuard lock(*this);
  uint64_t bytes = 0;
  for (const auto& [key, cache] : caches_)
    bytes += CacheBytes(*cache);
  return bytes;
}

CQX_FontCache::FaceKey CQX_FontCache::KeyOf(const CQX_FontFace& face) {
  const CQX_SubstituteFont* substitute = face.GetSubstitute();
  return {face.GetHandle(), !face.GetHandle() && substitute ? substitute->native_handle : nullptr};
}
