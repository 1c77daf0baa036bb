#include "content/startup/pdf_library.h"

#include <new>
#include <utility>

#include "codec/module_registry.h"
#include "content/font/font_services.h"
#include "content/font/system/font_mgr.h"
#include "content/resources/page_module.h"
#include "content/resources/render_module.h"
#include "content/startup/system_language.h"
#include "document/module_manager.h"
#include "graphics/graphics_engine.h"

namespace {

// Set while the library runs. It is no smart pointer because a process that ends without the shutdown must not destroy
// the codecs under the modules that still use them.
CCodec_ModuleRegistry* g_codecs = nullptr;

// Each start answers a want of memory as the containers do, so that the start-up can undo what came before.
template <class T>
T& Started(T* object) {
  if (!object)
    throw std::bad_alloc();
  return *object;
}

void StartGraphicsEngine() {
  CQX_GraphicsEngine::Create(&GetFontServices());
  Started(CQX_GraphicsEngine::Get()).SetCodecModule(g_codecs);
}

void StartFontManager() {
  std::unique_ptr<IQXFM_FontMgr> fonts = CQXFM_FontMgr::Create();
  if (fonts)
    fonts->SetLanguage(MacLanguageFromLangId(SystemLanguageId()));
  CQX_GraphicsEngine::Get()->SetFontManager(std::move(fonts));
}

void StartPdfModules() {
  VUZE_ModuleManager& manager = VUZE_ModuleManager::Create();
  manager.SetCodecModule(g_codecs);
  VUZE_FontRegistry& registry = *VUZE_PageModule::Create(manager).GetFontRegistry();
  VUZE_RenderModule::Create(manager);
  registry.LoadEmbeddedGB1CMaps();
  registry.LoadEmbeddedCNS1CMaps();
  registry.LoadEmbeddedJapan1CMaps();
  registry.LoadEmbeddedKorea1CMaps();
  manager.SetCJKSupported(true);
}

}  // namespace

bool InitPdfLibrary() try {
  if (g_codecs)
    return true;
  g_codecs = &Started(CCodec_ModuleRegistry::Create().release());
  StartGraphicsEngine();
  StartFontManager();
  StartPdfModules();
  return true;
} catch (const std::bad_alloc&) {
  // Half a library would pass for a running one in the next call.
  ShutdownPdfLibrary();
  return false;
}

bool ShutdownPdfLibrary() {
  VUZE_ModuleManager::Destroy();
  CQX_GraphicsEngine::Destroy();
  CCodec_ModuleRegistry::Destroy(std::unique_ptr<CCodec_ModuleRegistry>(std::exchange(g_codecs, nullptr)));
  return true;
}
