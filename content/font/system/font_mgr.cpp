#include "content/font/system/font_mgr.h"

#include <algorithm>
#include <array>

#include "content/font/face/face_manager.h"
#include "content/font/face/freetype.h"
#include "content/font/system/font_enumeration.h"
#include "core/io/file_stream.h"

namespace {

std::vector<const CQXFM_FontDescriptor*> PointersTo(const FontDescriptorList& fonts) {
  std::vector<const CQXFM_FontDescriptor*> pointers;
  for (const CQXFM_FontDescriptor& font : fonts)
    pointers.push_back(&font);
  return pointers;
}

CQX_ByteString SingleFontKey(const CQXFM_FontDescriptor& font, uint32_t file_size) {
  const CQX_ByteString name =
      font.postscript_name.empty() ? font.family : CQX_ByteString::FromWideText(font.postscript_name);
  CQX_ByteString key;
  key.Format("%s,%d%d%c", name.c_str(), font.weight, file_size, font.italic ? 'I' : 'N');
  return key;
}

}  // namespace

std::unique_ptr<IQXFM_FontMgr> CQXFM_FontMgr::Create() {
  CQX_FaceManager* faces = CQX_FaceManager::Get();
  return faces && faces->InitFreeType() ? QxTryMakeUnique<CQXFM_FontMgr>() : nullptr;
}

void CQXFM_FontMgr::SetFontFileCollection(IQX_FileCollection* collection) {
  const CQX_MutexGuard lock(*this);
  collection_loaded_ = collection_loaded_ && collection == collection_;
  collection_ = collection;
}

void CQXFM_FontMgr::EnumerateSystemFonts() {
  const CQX_MutexGuard lock(*this);
  if (system_fonts_.empty())
    CQXFM_WinDeskFontInfo(language_).EnumerateFonts(system_fonts_);
}

void CQXFM_FontMgr::LoadCollectionFonts() {
  const CQX_MutexGuard lock(*this);
  if (collection_ && !std::exchange(collection_loaded_, true))
    CQXFM_SystemFontInfo(language_, Duplicates::Keep).LoadCollection(*collection_, collection_fonts_);
}

std::vector<const CQXFM_FontDescriptor*> CQXFM_FontMgr::GetSystemFonts() const {
  const CQX_MutexGuard lock(*this);
  return PointersTo(system_fonts_);
}

std::vector<const CQXFM_FontDescriptor*> CQXFM_FontMgr::GetCollectionFonts() const {
  const CQX_MutexGuard lock(*this);
  return PointersTo(collection_fonts_);
}

void CQXFM_FontMgr::ReleaseFace(FT_Face face) {
  const CQX_MutexGuard lock(*this);
  face_cache_.ReleaseFace(face);
}

void CQXFM_FontMgr::FreeFaces() {
  const CQX_MutexGuard lock(*this);
  face_cache_.Clear();
}

OwnedFace CQXFM_FontMgr::FaceFromFile(IQX_FileRead& file, int face_index) const {
  return QxOpenFaceFromFileRead(file, face_index);
}

OwnedFace CQXFM_FontMgr::FaceFromMemory(std::span<const uint8_t> data, int face_index) const {
  return QxNewMemoryFace(data, face_index);
}

FT_Face CQXFM_FontMgr::FaceForDescriptor(const CQXFM_FontFileDescriptor& descriptor, CQX_SubstituteFont* record) {
  const ReleasePtr<IQX_FileRead> file = QxCreateFileRead(descriptor.path.c_str());
  if (!file || file->GetSize() > INT32_MAX)
    return nullptr;
  const auto size = static_cast<uint32_t>(file->GetSize());
  std::array<uint8_t, font::FaceCache::kChecksumBytes> start = {};
  if (!file->ReadBlock(start.data(), 0, std::min<size_t>(start.size(), size)))
    return nullptr;
  const CQX_ByteString key = CQX_ByteStringView(start).starts_with("ttcf") ? font::FaceCache::CollectionKey(size, start)
                                                                           : SingleFontKey(descriptor, size);
  FT_Face face = nullptr;
  if (CQX_FaceCacheEntry* entry = face_cache_.Find(key))
    face = entry->AcquireFace(descriptor.face_index);
  else if (HeapBytes data; data.AllocateUninitialized(size) && file->ReadBlock(data.data(), 0, size))
    face = face_cache_.Add(key, std::move(data), descriptor.face_index);
  if (face && record)
    record->family = face->family_name;
  return face;
}
