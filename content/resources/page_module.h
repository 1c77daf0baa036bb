#pragma once

#include "content/font/font_registry.h"
#include "content/page/color/device_cs.h"
#include "content/page/color/pattern_cs.h"
#include "document/module_defs.h"

class VUZE_ModuleManager;

// Gives documents their resource caches, and owns what all of them share: the font registry and the stock colour
// spaces.
class VUZE_PageModule final : public VUZE_PageModuleDef {
 public:
  // Installs a new module in place of the manager's present one.
  static VUZE_PageModule& Create(VUZE_ModuleManager& manager);

  VUZE_DocResourceCache* CreateDocResourceCache(VUZE_Document& document) override;
  void ReleaseDoc(VUZE_Document& document) override;
  void ClearDoc(VUZE_Document& document) override;
  VUZE_FontRegistry* GetFontRegistry() override { return &font_registry_; }
  void ClearStockFont(VUZE_Document& document) override { font_registry_.DropDocument(&document); }
  void FlushCMaps() override { font_registry_.GetCMapCache().Flush(); }
  VUZE_ColorSpace* GetStockColorSpace(int family) override;

 private:
  VUZE_FontRegistry font_registry_;
  VUZE_DeviceCS gray_{ColorFamily::DeviceGray};
  VUZE_DeviceCS rgb_{ColorFamily::DeviceRGB};
  VUZE_DeviceCS cmyk_{ColorFamily::DeviceCMYK};
  VUZE_PatternCS pattern_;
};
