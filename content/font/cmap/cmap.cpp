/*
 * Loads a CMap from the built-in tables, the data package or an embedded stream, and uses it to
 * split strings into codes and turn codes into CIDs. Loading also records which leading bytes
 * begin longer mapped codes. NextMappedCode extends a code by these, checks the length it reached
 * and then asks CIDFromCode, which goes from the built-in map to the direct map and its parents.
 */
#include "content/font/cmap/cmap.h"

#include <algorithm>
#include <utility>

#include "content/font/character_code.h"
#include "content/font/cmap/cmap_parser.h"
#include "content/font/cmap/data_package.h"
#include "content/font/cmap/map_stream.h"
#include "core/io/byte_reader.h"

namespace {

constexpr int kMaxParentDepth = 8;
constexpr uint32_t kShortCodeCount = 0x10000;

// Leaves the reader behind the entries.
font::RangeMap<uint16_t> ReadPackageMappings(const PackageRecord& record, ByteReader& entries) {
  font::RangeMap<uint16_t> map;
  for (uint32_t index = 0; index < record.entry_count && !entries.AtEnd(); ++index) {
    // A record of ranges gives a first code, a count and a CID for each entry. Otherwise an entry
    // is just a CID, and its code is the record's first code plus the entry's position.
    uint64_t first = uint64_t{record.first} + index;
    uint32_t count = 1;
    if (record.type == PackageRecord::Type::Ranges) {
      first = entries.U16LE();
      count = entries.U16LE();
    }
    const uint16_t cid = entries.U16LE();
    if (entries.Ok() && count > 0 && first + count < kShortCodeCount)
      map.Add(static_cast<uint32_t>(first), static_cast<uint32_t>(first + count - 1), cid);
  }
  map.Seal(font::RangeMap<uint16_t>::Winner::Last);
  return map;
}

}  // namespace

bool VUZE_CMap::LoadPredefined(VUZE_CMapCache& cache, CQX_ByteStringView name, DataPrompt prompt) {
  *this = {};
  vertical_ = name.ends_with('V');
  if (name == "Identity-H" || name == "Identity-V") {
    // No map is set for an identity CMap, and that absence is what makes CIDFromCode return the
    // code itself.
    coding_ = CMapCoding::Identity;
    return loaded_ = true;
  }
  const PredefinedCMap* row = FindPredefinedCMap(name);
  if (!row)
    return false;
  collection_ = row->collection;
  coding_ = row->coding;
  form_ = row->form;
  codespace_ = {row->scheme, row->ranges};

  const auto builtins = cache.GetTables(collection_).predefinedCMaps;
  const auto builtin = std::ranges::find(builtins, std::string_view(name), &BuiltinCMap::name);
  if (builtin != builtins.end()) {
    // This points into the cache's tables rather than to a copy, so they must outlive this CMap.
    builtin_ = &*builtin;
    FindMappedPrefixes();
    return loaded_ = true;
  }
  CjkDataPackage* package = cache.GetDataPackage(prompt);
  if (!package || !LoadFromPackage(*package, name))
    return false;
  // The prefixes can be found only now, as they depend on both the code-space ranges and the
  // loaded mappings.
  FindMappedPrefixes();
  return true;
}

bool VUZE_CMap::LoadFromPackage(CjkDataPackage& package, CQX_ByteStringView name, int depth) {
  const std::optional<PackageRecord> record = PDF_ReadPackageRecord(package, name);
  if (!record)
    return false;
  // The map is created even if the record's type gives it no entries, because a CMap without one
  // would pass codes through as CIDs.
  direct_map_.emplace();
  if (record->type == PackageRecord::Type::Run || record->type == PackageRecord::Type::Ranges) {
    ByteReader table(record->Table());
    direct_map_ = ReadPackageMappings(*record, table);
    // The parent's name follows the entries, with its length before it, so the reader must stand
    // just behind them.
    const CQX_ByteStringView parent_name = table.Bytes(table.U32LE());
    // The depth limit ends a chain of parents that name one another in a circle. A parent that
    // cannot be loaded is left out, and the child still counts as loaded.
    if (!parent_name.empty() && depth < kMaxParentDepth) {
      auto parent = std::make_unique<VUZE_CMap>();
      if (parent->LoadFromPackage(package, parent_name, depth + 1))
        parent_ = std::move(parent);
    }
  }
  return loaded_ = true;
}

bool VUZE_CMap::LoadEmbedded(const VUZE_Stream& stream) {
  *this = {};
  const HeapBytes text = font::ReadMapStream(stream);
  ParsedCMap parsed = VUZE_CMapParser::Parse(text.Span());
  vertical_ = parsed.vertical || stream.GetDict()->GetInteger("WMode") != 0;
  collection_ = parsed.collection;
  codespace_ = Codespace::FromRanges(parsed.codespace);
  // This has to be worked out before the CIDs are moved out of the parsed result. A stream that
  // maps nothing returns false, though loaded_ is set.
  const bool maps_anything = !parsed.codespace.empty() || !parsed.cids.Segments().empty();
  direct_map_ = std::move(parsed.cids);
  mapped_lengths_.emplace();
  for (const CodespaceRange& mapped : parsed.mapped) {
    AddMappedPrefixes(mapped);
    mapped_lengths_->Add(mapped.low, mapped.high, static_cast<uint8_t>(mapped.length));
  }
  mapped_lengths_->Seal(font::RangeMap<uint8_t>::Winner::Last);
  loaded_ = true;
  return maps_anything;
}

void VUZE_CMap::AddMappedPrefixes(const CodespaceRange& mapped) {
  for (size_t length = 1; length < mapped.length; ++length) {
    // For two-byte codes 0x8140 to 0x817E the shift is 8 and the only lead byte is 0x81, or 129,
    // which sets bit 1 of word 2.
    const size_t shift = 8 * (mapped.length - length);
    const uint32_t low = mapped.low >> shift, high = mapped.high >> shift;
    if (length == 1) {
      for (uint32_t byte = low; byte <= high && byte <= UINT8_MAX; ++byte)
        mapped_lead_bytes_[byte / 64] |= uint64_t{1} << byte % 64;
    } else if (mapped_prefixes_.empty() || mapped_prefixes_.back().length != length ||
               mapped_prefixes_.back().low != low || mapped_prefixes_.back().high != high) {
      mapped_prefixes_.push_back({length, low, high});
    }
  }
}

// The mappings of the data give codes by value; each has the length that the code-space ranges give it.
void VUZE_CMap::FindMappedPrefixes() {
  const auto add = [this](uint32_t first, uint32_t last) {
    // The length of the first code is taken for the whole range.
    AddMappedPrefixes({codespace_.CodeLength(first), first, last});
  };
  for (const BuiltinCMap* map = builtin_; map; map = map->Parent()) {
    for (const CidRange<uint16_t>& range : map->short_codes)
      add(range.first, uint32_t{range.first} + range.span);
    for (const CidRange<uint32_t>& range : map->long_codes)
      add(range.first, range.first + range.span);
  }
  // Codes that only a parent maps count too, since CIDFromCode falls back on the parents.
  for (const VUZE_CMap* map = this; map && map->direct_map_; map = map->parent_.get()) {
    for (const CidMap::Segment& segment : map->direct_map_->Segments())
      add(segment.first, segment.last);
  }
}

// A prefix of one byte is looked up in a bitmap and must be below 256; longer ones are searched
// for in the list.
bool VUZE_CMap::BeginsLongerMapping(uint32_t prefix, size_t length) const {
  if (length == 1)
    return mapped_lead_bytes_[prefix / 64] >> prefix % 64 & 1;
  return std::ranges::any_of(mapped_prefixes_, [&](const CodespaceRange& range) {
    return range.length == length && prefix >= range.low && prefix <= range.high;
  });
}

size_t VUZE_CMap::MappedLength(uint32_t code) const {
  if (!mapped_lengths_)
    return codespace_.CodeLength(code);
  const font::RangeMap<uint8_t>::Segment* mapped = mapped_lengths_->Find(code);
  // A length of 0 matches no code that was read, so an unmapped code gets CID 0 in NextMappedCode.
  return mapped ? mapped->value : 0;
}

VUZE_CMap::MappedCode VUZE_CMap::NextMappedCode(CQX_ByteStringView bytes, size_t offset) const {
  // The offset must lie within the string, as its first byte is read unchecked. With the range
  // above, the bytes 81 40 go on from 0x81 to 0x8140 and give a length of 2.
  uint32_t code = static_cast<uint8_t>(bytes[offset]);
  size_t length = 1;
  for (; length < kMaxCodeLength && BeginsLongerMapping(code, length); ++length) {
    // A code that the string's end cuts short is its first byte alone.
    if (offset + length == bytes.size())
      return {1, 0};
    code = code << 8 | static_cast<uint8_t>(bytes[offset + length]);
  }
  // A code whose length does not match its mapping still takes up all the bytes read, but gets CID
  // 0.
  return {length, MappedLength(code) == length ? CIDFromCode(code) : uint16_t{0}};
}

uint16_t VUZE_CMap::CIDFromCode(uint32_t code) const {
  if (builtin_)
    return PDF_BuiltinCMapLookup(*builtin_, code);
  if (!direct_map_)
    return static_cast<uint16_t>(code);
  const CidMap::Segment* run = direct_map_->Find(code);
  // CIDs run on with the codes: with value 633 at origin 0x8140, code 0x8143 gives 636.
  const auto cid = static_cast<uint16_t>(run ? run->value + (code - run->origin) : 0);
  // CID 0 counts as unmapped here, so a child cannot hide its parent's mapping by giving a code
  // CID 0.
  return cid == 0 && parent_ ? parent_->CIDFromCode(code) : cid;
}

bool VUZE_CMap::MapsCode(uint32_t code) const {
  if (builtin_)
    return PDF_BuiltinCMapLookup(*builtin_, code) != 0;
  // Unlike in CIDFromCode, a code found in the direct map counts as mapped even if its CID is 0.
  if (!direct_map_ || direct_map_->Find(code))
    return true;
  return parent_ && parent_->MapsCode(code);
}

std::optional<uint32_t> VUZE_CMap::CodeFromCID(uint16_t cid) const {
  // Only a built-in map can be searched backwards; for the others there is no answer, even where a
  // code maps to the CID.
  return builtin_ ? BuiltinCodeOfCID(*builtin_, cid) : std::nullopt;
}
