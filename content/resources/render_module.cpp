/*
 * Makes, clears and destroys render data and page caches for their callers. What the Create
 * methods return is a raw pointer that the caller owns and gives back to the matching Destroy
 * method.
 */
#include "content/resources/render_module.h"

#include "content/page/image/page_render_cache.h"
#include "document/module_manager.h"

void VUZE_RenderModule::Create(VUZE_ModuleManager& manager) {
  manager.SetRenderModule(std::make_unique<VUZE_RenderModule>());
}

VUZE_DocRenderData* VUZE_RenderModule::CreateDocRenderData(VUZE_Document& document) {
  auto data = std::make_unique<VUZE_DocRenderData>(&document);
  // The smart pointer still owns the data here, should this step throw.
  data->CreateFontCache();
  return data.release();
}

void VUZE_RenderModule::DestroyDocRenderData(VUZE_DocRenderData* data) {
  delete data;
}

void VUZE_RenderModule::ClearDocRenderData(VUZE_DocRenderData* data) {
  if (data)
    data->Clear(false);
}

VUZE_PageRenderCache* VUZE_RenderModule::CreatePageCache(VUZE_Page&) {
  return QxTryMakeUnique<VUZE_PageRenderCache>().release();
}

void VUZE_RenderModule::DestroyPageCache(VUZE_PageRenderCache* cache) {
  delete cache;
}
