#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "content/font/face/face_handle.h"
#include "core/memory/heap_array.h"
#include "core/text/byte_string.h"

// The data of one installed font or font collection, with the faces that are open on it and the count of their users.
class CQX_FaceCacheEntry {
 public:
  static constexpr int kMaxFaces = 16;

  explicit CQX_FaceCacheEntry(HeapBytes data) : data_(std::move(data)) {}

  std::span<const uint8_t> GetData() const { return data_.Span(); }
  // Counts a use. Null, and no use, when the face cannot be opened or its index is too high.
  FT_Face AcquireFace(int face_index);
  // Ends a use if the face is one of this entry's; true when that was the last one.
  [[nodiscard]] bool ReleaseFace(FT_Face face);

 private:
  HeapBytes data_;
  std::array<OwnedFace, kMaxFaces> faces_;
  int uses_ = 0;
};

namespace font {

// Shares the faces of installed fonts for as long as they are used. Its owner does the locking.
class FaceCache {
 public:
  // How much of a collection's start tells it from others of its size.
  static constexpr size_t kChecksumBytes = 1024;
  static CQX_ByteString CollectionKey(uint32_t size, std::span<const uint8_t> start);

  CQX_FaceCacheEntry* Find(const CQX_ByteString& key);
  // Acquires a face of new data; the data is kept only when that succeeds.
  FT_Face Add(const CQX_ByteString& key, HeapBytes data, int face_index);
  // Ignores a face that is not from this cache.
  void ReleaseFace(FT_Face face);
  void Clear() { entries_.clear(); }

 private:
  std::map<CQX_ByteString, CQX_FaceCacheEntry> entries_;
};

}  // namespace font

// The index of the collection's face whose table directory `face_start` begins with; 0 when there is none.
int QxFindTTCFaceIndex(std::span<const uint8_t> collection, std::span<const uint8_t> face_start);
