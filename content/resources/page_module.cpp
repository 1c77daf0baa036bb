/*
 * Creates the page module and manages the resource caches of documents through it. The manager
 * owns the module, while each cache is reached through its document. Stock colour spaces are
 * members of the module, so pointers to them last only as long as it does.
 */
#include "content/resources/page_module.h"

#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/module_manager.h"

VUZE_PageModule& VUZE_PageModule::Create(VUZE_ModuleManager& manager) {
  manager.SetPageModule(std::make_unique<VUZE_PageModule>());
  return static_cast<VUZE_PageModule&>(*manager.GetPageModule());
}

VUZE_DocResourceCache* VUZE_PageModule::CreateDocResourceCache(VUZE_Document& document) {
  // Ownership passes to the caller; ReleaseDoc deletes the cache later.
  return QxTryMakeUnique<VUZE_DocResourceCache>(document).release();
}

void VUZE_PageModule::ReleaseDoc(VUZE_Document& document) {
  delete document.GetDocResourceCache();
}

void VUZE_PageModule::ClearDoc(VUZE_Document& document) {
  // A document may have no cache.
  if (VUZE_DocResourceCache* cache = document.GetDocResourceCache())
    cache->Clear(false);
}

VUZE_ColorSpace* VUZE_PageModule::GetStockColorSpace(int family) {
  switch (ColorFamily(family)) {
    case ColorFamily::DeviceGray:
      return &gray_;
    case ColorFamily::DeviceRGB:
      return &rgb_;
    case ColorFamily::DeviceCMYK:
      return &cmyk_;
    case ColorFamily::Pattern:
      return &pattern_;
    default:
      return nullptr;
  }
}
