#pragma once

#include <cstdint>
#include <optional>

#include "content/font/cmap/cmap_cache.h"
#include "content/font/cmap/data_package.h"
#include "core/text/wide_string.h"

// The text of the CIDs of one character collection, from the built-in tables or else from the data package.
class VUZE_CID2UnicodeMap {
 public:
  // Replaces all that the map held.
  void Load(CharacterCollection collection, VUZE_CMapCache& cache, DataPrompt prompt);
  bool IsLoaded() const { return !tables_.cidToUnicode.empty() || record_; }

  // The CID's one character; 0 when it has none or several.
  char32_t Lookup(uint16_t cid) const;
  // The text of a CID that takes more than one UTF-16 unit; else empty.
  CQX_WideString LookupSequence(uint16_t cid) const;
  // A second character whose glyph can stand for the CID, or 0.
  char32_t AlternateUnicode(uint16_t cid) const;
  // The first CID from `start` on that stands for the character.
  std::optional<uint16_t> FindCID(char32_t unicode, uint32_t start = 0) const;

 private:
  std::u16string_view SupplementUnits(uint16_t cid) const;

  CharacterCollection collection_ = CharacterCollection::None;
  CollectionTables tables_;
  std::optional<PackageRecord> record_;
};
