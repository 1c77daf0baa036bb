/*
 * Starts FreeType on the core heap and puts the manager's own lock around the font mapper and the
 * face cache. Installed faces come through pairs of calls: a lookup that answers null on a miss,
 * then an add that hands over the bytes. Both build the same key, and both count a use that
 * ReleaseFace ends. The engine's lock is taken inside the manager's when a cached face is opened
 * or closed.
 */
#include "content/font/face/face_manager.h"

#include <utility>

#include "content/font/face/freetype.h"
#include "content/font/mapper/font_mapper.h"
#include "core/memory/memory.h"
#include "graphics/graphics_engine.h"

#include FT_LCD_FILTER_H
#include FT_MODULE_H

namespace {

// FreeType allocates on the core heap, and copes with a refusal. The one place where 2.12 does not, the clean-up of a
// Type 1 glyph slot whose internal record was refused, is mended in the build of the DLL (scripts/build-dependencies);
// the native builds link the system's FreeType.
constinit FT_MemoryRec_ g_core_heap = {
    .user = nullptr,
    .alloc = [](FT_Memory, long size) { return QxMemAllocFlags(size, QXMEM_MAY_FAIL); },
    .free = [](FT_Memory, void* block) { QxMemFree(block); },
    .realloc = [](FT_Memory, long, long size, void* block) { return QxMemRealloc(block, size, QXMEM_MAY_FAIL); },
};

// The trailing letter keeps the styles apart: Arial at 700 gives "Arial,700I" in italics and
// "Arial,700N" upright.
CQX_ByteString FaceKey(CQX_ByteStringView name, int weight, bool italic) {
  return CQX_ByteString(name, ",") + CQX_ByteString::FromInteger(weight) + (italic ? 'I' : 'N');
}

}  // namespace

void CQX_FaceManager::LibraryCloser::operator()(FT_Library library) const {
  const font::EngineLock lock;
  FT_Done_Library(library);
}

CQX_FaceManager* CQX_FaceManager::Get() {
  const CQX_GraphicsEngine* engine = CQX_GraphicsEngine::Get();
  return engine ? engine->GetFaceManager() : nullptr;
}

CQX_FaceManager::CQX_FaceManager() : mapper_(std::make_unique<CQX_FontMapper>(*this)) {}

// Defined here, where CQX_FontMapper is a complete type, as the unique_ptr needs for its deletion.
CQX_FaceManager::~CQX_FaceManager() = default;

FT_Library CQX_FaceManager::InitFreeType() {
  // The code that opens faces calls in with this lock already held, so it has to be recursive.
  const font::EngineLock lock;
  FT_Library library = nullptr;
  // After a failure library_ stays empty, and the next call tries again.
  if (!library_ && FT_New_Library(&g_core_heap, &library) == FT_Err_Ok) {
    library_.reset(library);
    // FT_New_Library registers no font drivers, so without this no face would open.
    FT_Add_Default_Modules(library);
    FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
  }
  return library_.get();
}

void CQX_FaceManager::SetSystemFontInfo(std::unique_ptr<IQX_SystemFontInfo> info) {
  const CQX_MutexGuard lock(*this);
  mapper_->SetSystemFontInfo(std::move(info));
}

FT_Face CQX_FaceManager::FindSubstFont(const SubstituteRequest& request, CQX_SubstituteFont& record) {
  const CQX_MutexGuard lock(*this);
  return mapper_->FindSubstFont(request, record);
}

FT_Face CQX_FaceManager::GetMMSubstFace(uint32_t flags, int weight, int italic_angle, CQX_SubstituteFont& record) {
  const CQX_MutexGuard lock(*this);
  return mapper_->UseBuiltinFont(record, kNoStandardFont, italic_angle, weight,
                                 flags & font_flag::kSerif ? pitch_family::kRoman : 0);
}

void CQX_FaceManager::ReleaseFace(FT_Face face) {
  const CQX_MutexGuard lock(*this);
  // May close faces, which takes the engine's lock inside this one. A caller that already held it
  // would lock in the opposite order and could deadlock.
  cache_.ReleaseFace(face);
}

FT_Face CQX_FaceManager::GetCachedFace(CQX_ByteStringView name, int weight, bool italic, int face_index) {
  const CQX_MutexGuard lock(*this);
  CQX_FaceCacheEntry* entry = cache_.Find(FaceKey(name, weight, italic));
  return entry ? entry->AcquireFace(face_index) : nullptr;
}

FT_Face CQX_FaceManager::AddCachedFace(CQX_ByteStringView name, int weight, bool italic, HeapBytes data,
                                       int face_index) {
  const CQX_MutexGuard lock(*this);
  return cache_.Add(FaceKey(name, weight, italic), std::move(data), face_index);
}

FT_Face CQX_FaceManager::GetCachedTTCFace(uint32_t size, std::span<const uint8_t> start,
                                          std::span<const uint8_t> face_start) {
  const CQX_MutexGuard lock(*this);
  CQX_FaceCacheEntry* entry = cache_.Find(font::FaceCache::CollectionKey(size, start));
  return entry ? entry->AcquireFace(QxFindTTCFaceIndex(entry->GetData(), face_start)) : nullptr;
}

FT_Face CQX_FaceManager::AddCachedTTCFace(HeapBytes data, std::span<const uint8_t> face_start) {
  const CQX_MutexGuard lock(*this);
  // Key and index are worked out before the move gives the bytes away. GetCachedTTCFace finds this
  // key only if its `start` reaches as far as the checksum does.
  const CQX_ByteString key = font::FaceCache::CollectionKey(static_cast<uint32_t>(data.size()), data.Span());
  const int face_index = QxFindTTCFaceIndex(data.Span(), face_start);
  return cache_.Add(key, std::move(data), face_index);
}
