/*
 * Holds the one engine of the process and the font objects that it shares. Create builds the face
 * manager before the platform data, which is made from it, and then fills the glyph names; Destroy
 * releases the font objects while the global pointer is still set.
 */
#include "graphics/graphics_engine.h"

#include <new>

#include "color/icc_module.h"

namespace {

struct GlyphName {
  const char* name;
  uint32_t code_point;
};

constexpr GlyphName QxSupplementaryGlyphNames[] = {
#include "graphics/supplementary_glyph_names.inc"
};

// Not a smart pointer: an engine that was never destroyed must not call into the font layer during process exit.
CQX_GraphicsEngine* engine = nullptr;

}  // namespace

void CQX_GraphicsEngine::Create(const FontServices* fonts) {
  if (engine)
    return;
  engine = new (std::nothrow) CQX_GraphicsEngine(fonts);
  if (!engine)
    return;
  if (fonts) {
    engine->face_manager_ = fonts->CreateFaceManager();
    engine->InitPlatformData();
  }
  engine->InitGlyphNameMap();
}

void CQX_GraphicsEngine::Destroy() {
  if (!engine)
    return;
  // Done here rather than in the destructor, so that the engine is still a whole object while
  // these run.
  engine->font_manager_.reset();
  engine->font_cache_.reset();
  engine->face_manager_.reset();
  engine->DestroyPlatformData();
  delete engine;
  engine = nullptr;
}

CQX_GraphicsEngine* CQX_GraphicsEngine::Get() {
  return engine;
}

ICodec_IccModule* CQX_GraphicsEngine::GetIccModule() const {
  return codecs_ ? codecs_->GetIccModule() : nullptr;
}

CQX_FontCache* CQX_GraphicsEngine::GetFontCache() {
  // The lock covers both the test and the creation, so two threads cannot each make a cache.
  const CQX_MutexGuard lock(font_lock_);
  if (!font_cache_ && fonts_)
    font_cache_ = fonts_->CreateFontCache();
  return font_cache_.get();
}

uint32_t CQX_GraphicsEngine::LookUpGlyphName(std::string_view name) {
  if (!engine)
    return 0;
  const auto found = engine->glyph_names_.find(name);
  return found == engine->glyph_names_.end() ? 0 : found->second;
}

void CQX_GraphicsEngine::InitPlatformData() {
  platform_data_ = fonts_->CreatePlatformData(face_manager_.get());
}

void CQX_GraphicsEngine::InitGlyphNameMap() {
  glyph_names_.clear();
  // The keys view the table's static strings without copying them; a repeated name keeps its last
  // code point.
  for (const GlyphName& row : QxSupplementaryGlyphNames)
    glyph_names_[row.name] = row.code_point;
}
