#pragma once

#include "content/resources/doc_render_data.h"
#include "document/module_defs.h"

class VUZE_ModuleManager;

// Makes and destroys the render data of documents and the render caches of pages.
class VUZE_RenderModule final : public VUZE_RenderModuleDef {
 public:
  // Installs a new module in place of the manager's present one.
  static void Create(VUZE_ModuleManager& manager);

  VUZE_DocRenderData* CreateDocRenderData(VUZE_Document& document) override;
  void DestroyDocRenderData(VUZE_DocRenderData* data) override;
  void ClearDocRenderData(VUZE_DocRenderData* data) override;
  VUZE_DocRenderData* GetRenderData() override { return &render_data_; }
  VUZE_PageRenderCache* CreatePageCache(VUZE_Page& page) override;
  void DestroyPageCache(VUZE_PageRenderCache* cache) override;

 private:
  VUZE_DocRenderData render_data_{nullptr};
};
