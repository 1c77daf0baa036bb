/*
 * Turns the CIDs of a collection into characters and back. Load picks the source, and the package
 * record is fetched only where the collection has no built-in table. Lookup then reads that
 * source, with a side table for CIDs whose text does not fit one UTF-16 unit.
 */
#include "content/font/cmap/cid_to_unicode_map.h"

#include <algorithm>

#include "core/io/byte_reader.h"

namespace {

constexpr uint16_t kNoSingleUnit = 0xFFFF;

// The entries must be sorted by CID, since the search is binary.
template <class Entry>
const Entry* FindEntry(std::span<const Entry> entries, uint16_t cid) {
  const auto found = std::ranges::lower_bound(entries, cid, {}, &Entry::cid);
  return found != entries.end() && found->cid == cid ? &*found : nullptr;
}

}  // namespace

void VUZE_CID2UnicodeMap::Load(CharacterCollection collection, VUZE_CMapCache& cache, DataPrompt prompt) {
  collection_ = collection;
  tables_ = cache.GetTables(collection);
  record_.reset();
  if (!tables_.cidToUnicode.empty() || collection == CharacterCollection::None)
    return;
  if (CjkDataPackage* package = cache.GetDataPackage(prompt))
    record_ = PDF_LoadPackageMap(*package, CQX_ByteString("CIDInfo_", kCollectionOrderings[IndexOf(collection)]));
}

char32_t VUZE_CID2UnicodeMap::Lookup(uint16_t cid) const {
  if (collection_ == CharacterCollection::UCS)
    return cid;
  // With a built-in table there is no record, so a CID past the table's end gives 0.
  if (cid >= tables_.cidToUnicode.size())
    return record_ ? ByteReader(PDF_PackageMapEntry(*record_, cid)).U32LE() : 0;
  const uint16_t unit = tables_.cidToUnicode[cid];
  if (unit != 0 && unit != kNoSingleUnit)
    return unit;
  const std::u16string_view units = SupplementUnits(cid);
  // Only a surrogate pair makes one character, such as D842 DFB7 for U+20BB7. Other sequences give
  // 0 here and are left to LookupSequence.
  const bool is_pair = units.size() >= 2 && IsHighSurrogate(units[0]) && IsLowSurrogate(units[1]);
  return is_pair ? CombineSurrogates(units[0], units[1]) : 0;
}

CQX_WideString VUZE_CID2UnicodeMap::LookupSequence(uint16_t cid) const {
  CQX_WideString text;
  for (const char16_t unit : SupplementUnits(cid))
    text += static_cast<QxWChar>(unit);
  return text;
}

char32_t VUZE_CID2UnicodeMap::AlternateUnicode(uint16_t cid) const {
  const PDF_CIDUnicodeAlternateEntry* entry = FindEntry(tables_.unicodeAlternates, cid);
  return entry ? entry->alternate : 0;
}

std::optional<uint16_t> VUZE_CID2UnicodeMap::FindCID(char32_t unicode, uint32_t start) const {
  // The counter is wider than a CID, so that it can pass 0xFFFF and end the loop.
  for (uint32_t cid = start; cid <= UINT16_MAX; ++cid) {
    if (Lookup(static_cast<uint16_t>(cid)) == unicode)
      return static_cast<uint16_t>(cid);
  }
  return std::nullopt;
}

std::u16string_view VUZE_CID2UnicodeMap::SupplementUnits(uint16_t cid) const {
  const PDF_CIDUnicodeSupplementEntry* entry = FindEntry(tables_.unicodeSupplements, cid);
  return entry ? entry->units : std::u16string_view();
}
