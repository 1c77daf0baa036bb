#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "graphics/bitmap/dib_bitmap.h"

class VUZE_Stream;

// The decoded pixels of one image, with what its dictionary said when the entry was made.
class VUZE_PageRenderCacheEntry {
 public:
  explicit VUZE_PageRenderCacheEntry(const VUZE_Stream* stream);

  // Keeps a copy; null, or a want of memory, leaves the entry empty.
  void SetBitmap(const CQX_DIBSource* bitmap);
  void Clear() { SetBitmap(nullptr); }

  const CQX_DIBitmap* bitmap() const { return bitmap_.get(); }
  uint32_t size_in_bytes() const;
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool is_jpeg() const { return is_jpeg_; }

 private:
  std::unique_ptr<CQX_DIBitmap> bitmap_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool is_jpeg_ = false;
};

// A page's decoded images by their streams, which serve as keys only. It has no lock.
class VUZE_PageRenderCache : public CQX_Object {
 public:
  // Null empties the stream's entry, if it has one.
  void CacheBitmap(const VUZE_Stream* stream, const CQX_DIBSource* bitmap);
  const VUZE_PageRenderCacheEntry* Find(const VUZE_Stream* stream) const;
  // By how many bytes the last store made the cache grow.
  int64_t last_change() const { return last_change_; }

 private:
  std::unordered_map<const VUZE_Stream*, VUZE_PageRenderCacheEntry> entries_;
  int64_t last_change_ = 0;
};
