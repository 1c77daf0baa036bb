#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "content/font/face/font_cache.h"
#include "content/resources/use_counted_cache.h"

class VUZE_Document;
class VUZE_Object;

// The transfer functions of a graphic state (ISO 32000-1, 10.5) as one table for each of four colour components.
struct TransferTables {
  using Table = std::array<uint8_t, 256>;

  std::array<Table, 4> tables{};
  bool is_identity = true;
};

// What drawing one document needs again and again. Threads may share it.
class VUZE_DocRenderData : public CQX_Object {
 public:
  // The document is null for the render module's own data.
  explicit VUZE_DocRenderData(VUZE_Document* document) : document_(document) {}

  void CreateFontCache() { font_cache_ = std::make_unique<CQX_FontCache>(); }
  CQX_FontCache* font_cache() const { return font_cache_.get(); }

  // For the value of a "TR" or "TR2" entry. Null for a name, which stands for no transfer, and for a malformed value.
  ResourceRef<const TransferTables> GetTransferFunc(const VUZE_Object* transfer);

  // Drops what has no user, or with `force` everything.
  void Clear(bool force);

 private:
  VUZE_Document* document_;
  std::unique_ptr<CQX_FontCache> font_cache_;
  UseCountedCache<const VUZE_Object*, const TransferTables> transfers_;
};
