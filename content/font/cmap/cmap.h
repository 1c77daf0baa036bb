#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

  // A code as a reader that follows the bytes of the mappings, not the code-space ranges, takes it from `offset`: it
  // adds bytes while those that it has begin a mapping of more bytes, and takes only the first where the string ends
  // before. Its CID is 0 where no mapping of that length maps it.
  struct MappedCode {
    size_t length;
    uint16_t cid;
  };
  MappedCode NextMappedCode(CQX_ByteStringView bytes, size_t offset) const;
  // Whether that reader cuts every string as the ranges do: a CMap without mappings.
  bool CutsByRanges() const { return MapsEveryCode(); }

 private:
  using CidMap = font::RangeMap<uint16_t>;

  // The first bytes of the mappings, and the parts of more of them, of codes longer than those.
  void AddMappedPrefixes(const CodespaceRange& mapped);
  void FindMappedPrefixes();
  bool BeginsLongerMapping(uint32_t prefix, size_t length) const;
  size_t MappedLength(uint32_t code) const;

  bool loaded_ = false;
  bool vertical_ = false;
  CharacterCollection collection_ = CharacterCollection::None;
  CMapCoding coding_ = CMapCoding::None;
  CodeForm form_ = CodeForm::Other;
  Codespace codespace_;
  const BuiltinCMap* builtin_ = nullptr;
  std::optional<CidMap> direct_map_;
  std::unique_ptr<VUZE_CMap> parent_;
  std::array<uint64_t, 4> mapped_lead_bytes_{};
  std::vector<CodespaceRange> mapped_prefixes_;
  // For an embedded CMap, the length of each mapping's codes; others take those of the code-space ranges.
  std::optional<font::RangeMap<uint8_t>> mapped_lengths_;
};
