#include "content/font/cmap/cmap.h"

#include <algorithm>
#include <utility>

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
    builtin_ = &*builtin;
    return loaded_ = true;
  }
  CjkDataPackage* package = cache.GetDataPackage(prompt);
  return package && LoadFromPackage(*package, name);
}

bool VUZE_CMap::LoadFromPackage(CjkDataPackage& package, CQX_ByteStringView name, int depth) {
  const std::optional<PackageRecord> record = PDF_ReadPackageRecord(package, name);
  if (!record)
    return false;
  direct_map_.emplace();
  if (record->type == PackageRecord::Type::Run || record->type == PackageRecord::Type::Ranges) {
    ByteReader table(record->Table());
    direct_map_ = ReadPackageMappings(*record, table);
    const CQX_ByteStringView parent_name = table.Bytes(table.U32LE());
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
  const bool maps_anything = !parsed.codespace.empty() || !parsed.cids.Segments().empty();
  direct_map_ = std::move(parsed.cids);
  loaded_ = true;
  return maps_anything;
}

uint16_t VUZE_CMap::CIDFromCode(uint32_t code) const {
  if (builtin_)
    return PDF_BuiltinCMapLookup(*builtin_, code);
  if (!direct_map_)
    return static_cast<uint16_t>(code);
  const CidMap::Segment* run = direct_map_->Find(code);
  const auto cid = static_cast<uint16_t>(run ? run->value + (code - run->origin) : 0);
  return cid == 0 && parent_ ? parent_->CIDFromCode(code) : cid;
}

bool VUZE_CMap::MapsCode(uint32_t code) const {
  if (builtin_)
    return PDF_BuiltinCMapLookup(*builtin_, code) != 0;
  if (!direct_map_ || direct_map_->Find(code))
    return true;
  return parent_ && parent_->MapsCode(code);
}

std::optional<uint32_t> VUZE_CMap::CodeFromCID(uint16_t cid) const {
  return builtin_ ? BuiltinCodeOfCID(*builtin_, cid) : std::nullopt;
}
