/*
 * Makes the standard fonts that belong to no document's own objects, keeps them per document, and
 * hands the CMap cache its built-in tables. GetStockFont creates a font on first request and
 * DropDocument forgets those of a document, both under one lock.
 */
#include "content/font/font_registry.h"

#include "content/font/font.h"
#include "document/module_manager.h"
#include "document/objects/dictionary.h"

namespace {

std::shared_ptr<VUZE_Font> MakeStockFont(int standard_index) {
  // The font points to the dictionary, so both share one block; declared last, the font is
  // destroyed first.
  struct FontWithDict {
    VUZE_Dictionary dict;
    std::unique_ptr<VUZE_Font> font;
  };
  const auto stock = std::make_shared<FontWithDict>();
  stock->dict.SetAtName("Type", "Font");
  stock->dict.SetAtName("Subtype", "Type1");
  stock->dict.SetAtName("BaseFont", QxGetStandardFontName(standard_index));
  stock->dict.SetAtName("Encoding", "WinAnsiEncoding");
  stock->font = VUZE_Font::FromDict(nullptr, &stock->dict);
  // Points to the font but owns the whole block, so the dictionary lives as long as any user of
  // the font.
  return {stock, stock->font.get()};
}

}  // namespace

VUZE_FontRegistry& VUZE_FontRegistry::Get() {
  return *VUZE_ModuleManager::Get()->GetPageModule()->GetFontRegistry();
}

void VUZE_FontRegistry::LoadEmbeddedGB1CMaps() {
  cmap_cache_.SetTables(CharacterCollection::GB1, kGB1Tables);
}

void VUZE_FontRegistry::LoadEmbeddedCNS1CMaps() {
  cmap_cache_.SetTables(CharacterCollection::CNS1, kCNS1Tables);
}

void VUZE_FontRegistry::LoadEmbeddedJapan1CMaps() {
  cmap_cache_.SetTables(CharacterCollection::Japan1, kJapan1Tables);
}

void VUZE_FontRegistry::LoadEmbeddedKorea1CMaps() {
  cmap_cache_.SetTables(CharacterCollection::Korea1, kKorea1Tables);
}

std::shared_ptr<VUZE_Font> VUZE_FontRegistry::GetStockFont(const VUZE_Document* document, int standard_index) {
  const CQX_MutexGuard lock(mutex_);
  std::shared_ptr<VUZE_Font>& font = stock_fonts_[document][standard_index];
  if (!font)
    font = MakeStockFont(standard_index);
  return font;
}

// Entries are keyed by address, so one left behind could be taken for a later document's. Fonts
// still in use live on through their shared pointers.
void VUZE_FontRegistry::DropDocument(const VUZE_Document* document) {
  const CQX_MutexGuard lock(mutex_);
  stock_fonts_.erase(document);
}
