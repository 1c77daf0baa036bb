/*
 * Keeps one entry per stream with a copy of its decoded bitmap, and records how far each store
 * changes the memory held. The dictionary is read only when an entry is made, so a later store
 * replaces the pixels but not the size or the JPEG flag.
 */
#include "content/page/image/page_render_cache.h"

#include <algorithm>

#include "content/font/face/font_cache.h"
#include "document/filters/filter_list.h"
#include "document/objects/stream.h"

VUZE_PageRenderCacheEntry::VUZE_PageRenderCacheEntry(const VUZE_Stream* stream) {
  if (!stream)
    return;
  const VUZE_Dictionary& dict = *stream->GetDict();
  width_ = dict.GetInteger("Width");
  height_ = dict.GetInteger("Height");
  // A JPEG filter counts at whatever place it has in the chain.
  is_jpeg_ = std::ranges::any_of(PDF_GetFilterList(dict).value_or(FilterList()),
                                 [](const FilterEntry& filter) { return filter.kind == FilterKind::Jpeg; });
}

void VUZE_PageRenderCacheEntry::SetBitmap(const CQX_DIBSource* bitmap) {
  bitmap_ = bitmap ? bitmap->Clone() : nullptr;
}

uint32_t VUZE_PageRenderCacheEntry::size_in_bytes() const {
  return QxBitmapCacheBytes(bitmap_.get());
}

void VUZE_PageRenderCache::CacheBitmap(const VUZE_Stream* stream, const CQX_DIBSource* bitmap) {
  if (!bitmap && !Find(stream))
    return;
  VUZE_PageRenderCacheEntry& entry = entries_.try_emplace(stream, stream).first->second;
  // Signed, as a smaller bitmap gives a negative change: 1000 bytes after 4000 give -3000.
  const int64_t old_size = entry.size_in_bytes();
  entry.SetBitmap(bitmap);
  last_change_ = entry.size_in_bytes() - old_size;
}

const VUZE_PageRenderCacheEntry* VUZE_PageRenderCache::Find(const VUZE_Stream* stream) const {
  const auto found = entries_.find(stream);
  return found == entries_.end() ? nullptr : &found->second;
}
