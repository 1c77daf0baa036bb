/*
 * Keeps opened faces of installed fonts together with the bytes that they read from. A face slot
 * is filled on its first acquisition, while one count covers the users of all an entry's faces, so
 * the release that brings it to zero drops the data and closes them together. Collections are
 * keyed by size and checksum, and their members are found by comparing table directories.
 */
#include "content/font/face/face_cache.h"

#include <algorithm>
#include <utility>

#include "content/font/face/freetype.h"
#include "core/io/byte_reader.h"

FT_Face CQX_FaceCacheEntry::AcquireFace(int face_index) {
  if (face_index < 0 || face_index >= kMaxFaces)
    return nullptr;
  OwnedFace& face = faces_[face_index];
  if (!face)
    face = QxNewMemoryFace(data_.Span(), face_index);
  if (face)
    ++uses_;
  return face.get();
}

bool CQX_FaceCacheEntry::ReleaseFace(FT_Face face) {
  // The count drops only for a face of this entry, since the search decides first.
  return face && std::ranges::any_of(faces_, [face](const OwnedFace& own) { return own.get() == face; }) &&
         --uses_ == 0;
}

namespace font {

CQX_ByteString FaceCache::CollectionKey(uint32_t size, std::span<const uint8_t> start) {
  ByteReader words(start.first(std::min(start.size(), kChecksumBytes)));
  uint32_t checksum = 0;
  while (!words.AtEnd())
    checksum += words.U32LE();
  CQX_ByteString key;
  key.Format("%d:%d", size, checksum);
  return key;
}

CQX_FaceCacheEntry* FaceCache::Find(const CQX_ByteString& key) {
  const auto found = entries_.find(key);
  return found != entries_.end() ? &found->second : nullptr;
}

FT_Face FaceCache::Add(const CQX_ByteString& key, HeapBytes data, int face_index) {
  // An existing entry keeps its own bytes and the new ones are dropped. It also survives a failed
  // open, because others may be using its faces.
  const auto [entry, is_new] = entries_.try_emplace(key, std::move(data));
  const FT_Face face = entry->second.AcquireFace(face_index);
  if (!face && is_new)
    entries_.erase(entry);
  return face;
}

void FaceCache::ReleaseFace(FT_Face face) {
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->second.ReleaseFace(face)) {
      entries_.erase(entry);
      return;
    }
  }
}

}  // namespace font

int QxFindTTCFaceIndex(std::span<const uint8_t> collection, std::span<const uint8_t> face_start) {
  constexpr size_t kFaceCountOffset = 8;
  constexpr size_t kDirectoryHeaderSize = 12, kTableRecordSize = 16;
  ByteReader face(face_start);
  face.U32BE();  // The version.
  // Header plus records, clipped to the bytes at hand: 10 tables make 12 + 10 * 16 = 172 bytes.
  const auto directory =
      face_start.first(std::min(face.Size(), kDirectoryHeaderSize + face.U16BE() * kTableRecordSize));

  ByteReader header(collection);
  header.Skip(kFaceCountOffset);
  const uint32_t count = header.U32BE();
  for (uint32_t index = 0; index < count && header.Remaining() >= sizeof(uint32_t); ++index) {
    ByteReader member(collection);
    if (member.Seek(header.U32BE()) && std::ranges::equal(member.Bytes(directory.size()), directory))
      return static_cast<int>(index);
  }
  return 0;
}
