#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "cmap/tables/collection_tables.h"
#include "content/font/cmap/character_collection.h"
#include "core/platform/mutex.h"
#include "core/text/string_view.h"

struct CjkDataPackage;
class VUZE_CID2UnicodeMap;
class VUZE_CMap;

// Whether the application's data provider may be asked to install a missing CJK data package.
enum class DataPrompt { Forbidden, Allowed };

// Shares the predefined CMaps and the CID-to-Unicode maps between all fonts. What it hands out is read without a lock.
class VUZE_CMapCache {
 public:
  VUZE_CMapCache();
  ~VUZE_CMapCache();

  void SetTables(CharacterCollection collection, const CollectionTables& tables) {
    tables_[IndexOf(collection)] = tables;
  }
  // Empty for a collection that has none registered.
  const CollectionTables& GetTables(CharacterCollection collection) const { return tables_[IndexOf(collection)]; }

  // Never null: an unknown name gives a CMap without mappings.
  std::shared_ptr<const VUZE_CMap> GetPredefinedCMap(CQX_ByteStringView name, DataPrompt prompt);
  // Lives as long as the cache.
  const VUZE_CID2UnicodeMap& GetCID2UnicodeMap(CharacterCollection collection, DataPrompt prompt);
  CjkDataPackage* GetDataPackage(DataPrompt prompt);

  // Loads everything again in place, so no font may be in use meanwhile.
  void Flush();

 private:
  QxMutex mutex_;
  std::array<CollectionTables, kCollectionCount> tables_;
  bool provider_asked_ = false;
  std::unique_ptr<CjkDataPackage> package_;
  std::map<std::string, std::shared_ptr<VUZE_CMap>, std::less<>> cmaps_;
  std::array<std::unique_ptr<VUZE_CID2UnicodeMap>, kCollectionCount> unicode_maps_;
};
