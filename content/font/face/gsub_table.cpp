/*
 * Collects a font's vertical glyph forms from its GSUB table into one map at load time, so that
 * later queries need no table data. Load checks the header and hands the script, feature and
 * lookup lists to a VerticalFormReader, which picks the vertical features, follows their lookup
 * numbers and expands coverage tables into glyph pairs. The lists and loops of one read share a
 * step budget; when it runs out, the map holds what was found so far and Load still succeeds.
 */
#include "content/font/face/gsub_table.h"

#include <set>
#include <utility>
#include <vector>

#include "core/io/byte_reader.h"
#include "core/text/string_view.h"

namespace {

using Bytes = std::span<const uint8_t>;
using GlyphMap = std::unordered_map<uint32_t, uint16_t>;

constexpr uint32_t kVersion1 = 0x00010000;
constexpr uint16_t kSingleSubstitution = 1;
// Offsets may all point at the same data, so its size does not bound the work. Real tables need a few thousand steps.
constexpr int kMaxSteps = 1 << 19;

// What the next 16-bit offset points to, counted from the start of the reader's table.
Bytes FollowOffset(ByteReader& table) {
  const size_t offset = table.U16BE();
  return table.Ok() && offset <= table.Size() ? table.Data().subspan(offset) : Bytes();
}

class VerticalFormReader {
 public:
  // Good for one call per reader, since the result is moved out at the end. Features come in
  // rising index, and where two lookups replace the same glyph, the one visited first wins.
  GlyphMap Read(Bytes script_list, Bytes feature_list, Bytes lookup_list) {
    const std::vector<Record> features = ReadRecords(feature_list, 0);
    const std::vector<Bytes> lookups = ReadSubtables(lookup_list, 0);
    for (const size_t feature : VerticalFeatures(script_list, features)) {
      for (const uint16_t lookup : ReadNumbers(features[feature].table, kFeatureHeaderSize)) {
        // The number comes from the font and may exceed the lookups that were read. Lookups of
        // another type add nothing.
        if (lookup < lookups.size() && ByteReader(lookups[lookup]).U16BE() == kSingleSubstitution)
          ReadLookup(lookups[lookup]);
      }
    }
    return std::move(glyphs_);
  }

 private:
  // The bytes before each table's count.
  static constexpr size_t kScriptHeaderSize = 2;
  static constexpr size_t kFeatureHeaderSize = 2;
  static constexpr size_t kLangSysHeaderSize = 4;
  static constexpr size_t kLookupHeaderSize = 4;
  static constexpr size_t kCoverageHeaderSize = 2;
  static constexpr size_t kSubstitutionHeaderSize = 4;

  struct Record {
    bool IsVertical() const {
      return tag == CQX_ByteStringView("vert").GetTag() || tag == CQX_ByteStringView("vrt2").GetTag();
    }

    uint32_t tag;
    Bytes table;
  };

  struct CoveredRange {
    uint32_t first;
    uint32_t last;
    uint32_t first_index;
  };

  // False once the limit is reached. The count stops there, so further calls cannot overflow it.
  bool Step() { return steps_ < kMaxSteps && ++steps_; }

  // A 16-bit count and as many of its elements as the table holds.
  template <class Read>
  auto ReadList(Bytes data, size_t header_size, Read read) -> std::vector<decltype(read(std::declval<ByteReader&>()))> {
    ByteReader table(data);
    table.Skip(header_size);
    std::vector<decltype(read(table))> list;
    for (uint16_t count = table.U16BE(); count > 0 && Step(); --count) {
      auto element = read(table);
      // An element cut off by the end of the data is dropped. An offset that points outside leaves
      // the reader intact and adds an empty table, so positions in the list still match the
      // numbers by which other tables refer to them.
      if (!table.Ok())
        break;
      list.push_back(element);
    }
    return list;
  }

  std::vector<uint16_t> ReadNumbers(Bytes data, size_t header_size) {
    return ReadList(data, header_size, [](ByteReader& table) { return table.U16BE(); });
  }

  std::vector<Bytes> ReadSubtables(Bytes data, size_t header_size) { return ReadList(data, header_size, FollowOffset); }

  std::vector<Record> ReadRecords(Bytes data, size_t header_size) {
    // Braces evaluate from left to right, so the tag is read before the offset that follows it.
    return ReadList(data, header_size, [](ByteReader& table) { return Record{table.U32BE(), FollowOffset(table)}; });
  }

  // Those that a language system uses, or else all.
  std::set<size_t> VerticalFeatures(Bytes script_list, const std::vector<Record>& features) {
    std::set<size_t> used;
    for (const Record& script : ReadRecords(script_list, 0)) {
      for (const Record& language : ReadRecords(script.table, kScriptHeaderSize)) {
        for (const uint16_t feature : ReadNumbers(language.table, kLangSysHeaderSize)) {
          if (feature < features.size() && features[feature].IsVertical())
            used.insert(feature);
        }
      }
    }
    // Fixed before the loop, because the first insertion would otherwise end the search for
    // further vertical features.
    const bool none_used = used.empty();
    for (size_t feature = 0; none_used && feature < features.size(); ++feature) {
      if (features[feature].IsVertical())
        used.insert(feature);
    }
    return used;
  }

  // Brings both formats to ranges that carry the coverage index of their first glyph. A format 1
  // list of glyphs 5 and 9 becomes {5, 5, 0} and {9, 9, 1}; format 2 stores its ranges in this
  // form already.
  std::vector<CoveredRange> ReadCoverage(Bytes coverage) {
    const uint16_t format = ByteReader(coverage).U16BE();
    if (format != 1 && format != 2)
      return {};
    uint32_t listed = 0;
    return ReadList(coverage, kCoverageHeaderSize, [&](ByteReader& table) {
      const uint16_t first = table.U16BE();
      return format == 1 ? CoveredRange{first, first, listed++} : CoveredRange{first, table.U16BE(), table.U16BE()};
    });
  }

  void ReadLookup(Bytes lookup) {
    for (const Bytes subtable : ReadSubtables(lookup, kLookupHeaderSize)) {
      GlyphMap found = ReadSingleSubstitution(subtable);
      glyphs_.merge(found);  // Keeps what earlier subtables gave.
    }
  }

  GlyphMap ReadSingleSubstitution(Bytes subtable) {
    ByteReader header(subtable);
    const uint16_t format = header.U16BE();
    const Bytes coverage = FollowOffset(header);
    // In format 2 this field is the number of substitutes, which ReadNumbers reads again as its
    // count.
    const uint16_t delta = header.U16BE();
    GlyphMap found;
    if (!header.Ok() || (format != 1 && format != 2))
      return found;
    const auto substitutes = format == 2 ? ReadNumbers(subtable, kSubstitutionHeaderSize) : std::vector<uint16_t>();
    for (const CoveredRange& range : ReadCoverage(coverage)) {
      // The 32-bit counter lets a range that ends at 65535 finish. A range whose last glyph
      // precedes its first gives nothing.
      for (uint32_t glyph = range.first; glyph <= range.last && Step(); ++glyph) {
        // In a range of glyphs 10 to 12 with first index 4, glyph 11 has index 4 + 11 - 10 = 5.
        const uint32_t index = range.first_index + glyph - range.first;
        // The cast wraps the sum modulo 65536, so a delta of 0xFFFE subtracts 2: glyph 100 gives
        // 65634, stored as 98.
        if (format == 1)
          found[glyph] = static_cast<uint16_t>(glyph + delta);
        else if (index < substitutes.size())
          found[glyph] = substitutes[index];
      }
    }
    return found;
  }

  GlyphMap glyphs_;
  int steps_ = 0;
};

}  // namespace

bool CQX_CTTGSUBTable::Load(std::span<const uint8_t> data) {
  ByteReader header(data);
  const uint32_t version = header.U32BE();
  const Bytes scripts = FollowOffset(header);
  const Bytes features = FollowOffset(header);
  const Bytes lookups = FollowOffset(header);
  // Offsets beyond the data have become empty lists by now and do not fail the load. A refusal
  // leaves the earlier map in place.
  if (!header.Ok() || version != kVersion1)
    return false;
  vertical_glyphs_ = VerticalFormReader().Read(scripts, features, lookups);
  return true;
}

std::optional<uint32_t> CQX_CTTGSUBTable::GetVerticalGlyph(uint32_t glyph) const {
  const auto found = vertical_glyphs_.find(glyph);
  return found != vertical_glyphs_.end() ? std::optional<uint32_t>(found->second) : std::nullopt;
}
