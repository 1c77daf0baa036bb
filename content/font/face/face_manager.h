#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "content/font/face/face_cache.h"
#include "content/font/face/substitute_font.h"
#include "core/platform/mutex.h"

class CQX_FontMapper;
class IQX_SystemFontInfo;

// The engine's owner of the FreeType library. When the engine has no system font manager it also finds substitutes,
// through its font mapper, and shares their faces. Not to be called under the engine's lock, but for InitFreeType.
class CQX_FaceManager : public CQX_LockObject {
 public:
  // The engine's; null without one.
  static CQX_FaceManager* Get();

  CQX_FaceManager();
  ~CQX_FaceManager();

  // Starts the library on first use; null when that fails.
  FT_Library InitFreeType();
  // Ignores null.
  void SetSystemFontInfo(std::unique_ptr<IQX_SystemFontInfo> info);

  // Every face from the calls below is handed back with ReleaseFace.
  FT_Face FindSubstFont(const SubstituteRequest& request, CQX_SubstituteFont& record);
  FT_Face GetMMSubstFace(uint32_t flags, int weight, int italic_angle, CQX_SubstituteFont& record);
  void ReleaseFace(FT_Face face);

  FT_Face GetCachedFace(CQX_ByteStringView name, int weight, bool italic, int face_index);
  FT_Face AddCachedFace(CQX_ByteStringView name, int weight, bool italic, HeapBytes data, int face_index);
  // A collection is known by its size and its first FaceCache::kChecksumBytes bytes, a member by its own start.
  FT_Face GetCachedTTCFace(uint32_t size, std::span<const uint8_t> start, std::span<const uint8_t> face_start);
  FT_Face AddCachedTTCFace(HeapBytes data, std::span<const uint8_t> face_start);

 private:
  struct LibraryCloser {
    void operator()(FT_Library library) const;
  };

  // First, so that it closes after every face.
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library_;
  font::FaceCache cache_;
  std::unique_ptr<CQX_FontMapper> mapper_;
};
