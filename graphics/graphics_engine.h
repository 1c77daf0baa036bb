#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/platform/mutex.h"

class CQX_FaceManager;
class CQX_FontCache;
class CQX_PlatformFontData;
class ICodec_IccModule;
class IQXFM_FontMgr;
class IccModuleSource;

// Makes the font objects that the engine keeps; the font layer, which lies above, implements it. They are handed over
// as shared pointers because those can destroy a type that is incomplete here. Each may be null.
class FontServices {
 public:
  virtual ~FontServices() = default;

  virtual std::shared_ptr<CQX_FaceManager> CreateFaceManager() const = 0;
  virtual std::shared_ptr<CQX_FontCache> CreateFontCache() const = 0;
  // Also gives the face manager, when there is one, its system font information.
  virtual std::shared_ptr<CQX_PlatformFontData> CreatePlatformData(CQX_FaceManager* face_manager) const = 0;
};

// What all devices, bitmaps and fonts of the process share. Create and destroy it while nothing else uses the library.
// Bitmaps and devices work without it, but then ignore colour transforms.
class CQX_GraphicsEngine {
 public:
  // Images of at least this many bytes are stretched in bands and can be paused.
  static constexpr uint32_t kDefaultCacheLimit = 60 << 20;

  // Does nothing when the engine exists. `fonts` must outlive the engine; without it there are no font objects.
  static void Create(const FontServices* fonts = nullptr);
  // The font objects can still reach the engine and its lock while they are destroyed.
  static void Destroy();
  // Null before Create and after Destroy.
  static CQX_GraphicsEngine* Get();

  // Not owned.
  void SetCodecModule(const IccModuleSource* codecs) { codecs_ = codecs; }
  ICodec_IccModule* GetIccModule() const;

  void SetFontManager(std::shared_ptr<IQXFM_FontMgr> manager) { font_manager_ = std::move(manager); }
  IQXFM_FontMgr* GetFontManager() const { return font_manager_.get(); }
  CQX_FaceManager* GetFaceManager() const { return face_manager_.get(); }
  CQX_PlatformFontData* GetPlatformData() const { return platform_data_.get(); }
  // Made on first use.
  CQX_FontCache* GetFontCache();
  // Held around every call into FreeType.
  QxMutex& GetFontLock() { return font_lock_; }

  uint32_t GetCacheLimit() const { return cache_limit_; }
  void SetCacheLimit(uint32_t bytes) { cache_limit_ = bytes; }
  void ResetCacheLimit() { cache_limit_ = kDefaultCacheLimit; }

  // The code point of a glyph name outside the standard glyph list; 0 when it is unknown or there is no engine.
  static uint32_t LookUpGlyphName(std::string_view name);

 private:
  explicit CQX_GraphicsEngine(const FontServices* fonts) : fonts_(fonts) {}

  void InitPlatformData();
  void DestroyPlatformData() { platform_data_.reset(); }
  void InitGlyphNameMap();

  const FontServices* fonts_;
  const IccModuleSource* codecs_ = nullptr;
  std::unordered_map<std::string_view, uint32_t> glyph_names_;
  QxMutex font_lock_;
  std::shared_ptr<CQX_PlatformFontData> platform_data_;
  std::shared_ptr<CQX_FaceManager> face_manager_;
  std::shared_ptr<CQX_FontCache> font_cache_;
  std::shared_ptr<IQXFM_FontMgr> font_manager_;
  uint32_t cache_limit_ = kDefaultCacheLimit;
};
