#pragma once

#include "core/memory/object.h"

class VUZE_ColorSpace;
class VUZE_DocRenderData;
class VUZE_DocResourceCache;
class VUZE_Document;
class VUZE_FontRegistry;
class VUZE_Page;
class VUZE_PageRenderCache;

// What the document layer needs of fonts and pages, which lie above it. Start-up installs the real modules; these
// defaults have nothing to offer.

class VUZE_PageModuleDef : public CQX_Object {
 public:
  virtual ~VUZE_PageModuleDef() = default;

  // The cache is the document's until ReleaseDoc destroys it; the document still answers with it during that call.
  virtual VUZE_DocResourceCache* CreateDocResourceCache(VUZE_Document&) { return nullptr; }
  virtual void ReleaseDoc(VUZE_Document&) {}
  // Drops the cached resources that nobody uses.
  virtual void ClearDoc(VUZE_Document&) {}
  virtual VUZE_FontRegistry* GetFontRegistry() { return nullptr; }
  virtual void ClearStockFont(VUZE_Document&) {}
  virtual void FlushCMaps() {}
  virtual VUZE_ColorSpace* GetStockColorSpace(int /*family*/) { return nullptr; }
};

class VUZE_RenderModuleDef : public CQX_Object {
 public:
  virtual ~VUZE_RenderModuleDef() = default;

  // The data is the document's until it hands it to DestroyDocRenderData.
  virtual VUZE_DocRenderData* CreateDocRenderData(VUZE_Document&) { return nullptr; }
  virtual void DestroyDocRenderData(VUZE_DocRenderData*) {}
  virtual void ClearDocRenderData(VUZE_DocRenderData*) {}
  // The render data that belongs to no document.
  virtual VUZE_DocRenderData* GetRenderData() { return nullptr; }
  // The cache is the page's until it hands it to DestroyPageCache.
  virtual VUZE_PageRenderCache* CreatePageCache(VUZE_Page&) { return nullptr; }
  virtual void DestroyPageCache(VUZE_PageRenderCache*) {}
};
