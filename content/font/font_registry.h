#pragma once

#include <array>
#include <map>
#include <memory>

#include "content/font/cmap/cmap_cache.h"
#include "content/font/face/standard_fonts.h"
#include "core/platform/mutex.h"

class VUZE_Document;
class VUZE_Font;

// What the fonts of all documents share. The page module owns the one instance, which must go after every font and
// before the graphics engine.
class VUZE_FontRegistry {
 public:
  // The page module's registry; the library must have been started.
  static VUZE_FontRegistry& Get();

  VUZE_CMapCache& GetCMapCache() { return cmap_cache_; }

  // Each registers the built-in tables of one character collection. Call them before any font is loaded.
  void LoadEmbeddedGB1CMaps();
  void LoadEmbeddedCNS1CMaps();
  void LoadEmbeddedJapan1CMaps();
  void LoadEmbeddedKorea1CMaps();

  // The document's stock font for a standard font, made on first use.
  std::shared_ptr<VUZE_Font> GetStockFont(const VUZE_Document* document, int standard_index);
  void DropDocument(const VUZE_Document* document);

 private:
  VUZE_CMapCache cmap_cache_;
  QxMutex mutex_;
  std::map<const VUZE_Document*, std::array<std::shared_ptr<VUZE_Font>, kStandardFontCount>> stock_fonts_;
};
