#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "content/font/cmap/cmap_cache.h"
#include "content/font/cmap/codespace.h"
#include "content/font/cmap/predefined_cmaps.h"
#include "content/font/cmap/range_map.h"
#include "core/text/string_view.h"

class VUZE_Stream;

// Cuts the strings of a CID font into codes and maps those to CIDs (ISO 32000-1, 9.7.5). Loading replaces all that it
// held; one that failed to load has no mappings and takes each code for its CID.
class VUZE_CMap {
 public:
  bool LoadPredefined(VUZE_CMapCache& cache, CQX_ByteStringView name, DataPrompt prompt);
  // Loads the mappings alone; `depth` counts the CMaps that extend this one.
  bool LoadFromPackage(CjkDataPackage& package, CQX_ByteStringView name, int depth = 0);
  // A CMap that the stream says it extends is not consulted.
  // False where the stream gives neither a codespace range nor a CID.
  bool LoadEmbedded(const VUZE_Stream& stream);

  bool IsLoaded() const { return loaded_; }
  bool IsVertical() const { return vertical_; }
  // Whether the mappings come from a stream or the data package.
  bool HasDirectMap() const { return direct_map_.has_value(); }
  CharacterCollection GetCollection() const { return collection_; }
  CMapCoding GetCoding() const { return coding_; }
  CodeForm GetCodeForm() const { return form_; }
  const Codespace& GetCodespace() const { return codespace_; }

  uint16_t CIDFromCode(uint32_t code) const;
  // Whether the mappings give the code a CID, CID 0 included; a CMap without mappings gives every code one.
  bool MapsCode(uint32_t code) const;
  bool MapsEveryCode() const { return !builtin_ && !direct_map_; }
  // Knows only the built-in mappings.
  std::optional<uint32_t> CodeFromCID(uint16_t cid) const;

 private:
  using CidMap = font::RangeMap<uint16_t>;

  bool loaded_ = false;
  bool vertical_ = false;
  CharacterCollection collection_ = CharacterCollection::None;
  CMapCoding coding_ = CMapCoding::None;
  CodeForm form_ = CodeForm::Other;
  Codespace codespace_;
  const BuiltinCMap* builtin_ = nullptr;
  std::optional<CidMap> direct_map_;
  std::unique_ptr<VUZE_CMap> parent_;
};
