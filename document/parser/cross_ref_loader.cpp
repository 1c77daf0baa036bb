#include "document/parser/cross_ref_loader.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/objects/stream_reader.h"

namespace {

using Row = XRefTableRow;

struct Section {
  int64_t offset = 0;
  // A table's trailer, or the cross-reference stream.
  std::unique_ptr<VUZE_Object> description;
};

struct Subsection {
  int64_t first = 0;
  int64_t count = 0;

  bool IsPlausible() const { return RangeFits(first, count, int64_t{kMaxObjectNumber} + 1); }
};

struct FieldWidths {
  std::array<size_t, 3> fields = {};
  // Includes any further fields.
  size_t total = 0;
};

// Offsets in a trailer must be direct: no object can be loaded yet.
int64_t DirectOffset(const VUZE_Dictionary& trailer, CQX_ByteStringView key) {
  const auto* number = ObjectCast<VUZE_Number>(trailer.GetElement(key));
  return number ? std::max<int64_t>(number->GetInteger64(), 0) : 0;
}

std::optional<XRefEntry> ParseTableEntry(CQX_ByteStringView line) {
  if (std::ssize(line) < Row::kSize)
    return std::nullopt;
  if (line[Row::kTypeColumn] == 'f')
    return XRefEntry();
  const int64_t offset = QxTextToInt64(line.Left(Row::kGenerationColumn));
  if (offset == 0 && line.Left(Row::kOffsetDigits) != "0000000000")
    return std::nullopt;
  return XRefEntry::InFile(offset, QxTextToInt(line.Mid(Row::kGenerationColumn, Row::kGenerationDigits)));
}

bool IsFreeListHead(CQX_ByteStringView line) {
  return line.GetAt(Row::kTypeColumn) == 'f' && QxTextToInt64(line) == 0 &&
         QxTextToInt(line.Mid(Row::kGenerationColumn, Row::kGenerationDigits)) == Row::kListHeadGeneration;
}

std::optional<FieldWidths> ReadFieldWidths(const VUZE_Array* array) {
  FieldWidths widths;
  if (!array || array->size() < widths.fields.size())
    return std::nullopt;
  CQX_CheckedUInt32 total;
  for (size_t i = 0; i < array->size(); ++i) {
    total += array->GetIntegerAt(i);
    if (i < widths.fields.size())
      widths.fields[i] = array->GetIntegerAt(i);
  }
  widths.total = total.ValueOr(0);
  return widths.total != 0 ? std::optional(widths) : std::nullopt;
}

std::vector<Subsection> ReadSubsections(const VUZE_Dictionary& dictionary) {
  const VUZE_Array* index = dictionary.GetArray("Index");
  if (!index || index->size() < 2)
    return {{0, dictionary.GetInteger("Size")}};
  std::vector<Subsection> subsections;
  for (size_t i = 0; i + 1 < index->size(); i += 2)
    subsections.push_back({index->GetIntegerAt(i), std::max(index->GetIntegerAt(i + 1), 0)});
  return subsections;
}

// Nothing for an entry that names an object stream outside the first `size` numbers.
std::optional<XRefEntry> ParseStreamEntry(std::span<const uint8_t> row, const FieldWidths& widths, int64_t size) {
  const auto [type_width, location_width, third_width] = widths.fields;
  // A stream without a type column lists only objects that lie in the file.
  const int64_t type = type_width ? PDF_ReadBigEndianField(row.first(type_width)) : int64_t(XRefEntryType::InFile);
  const int64_t location = PDF_ReadBigEndianField(row.subspan(type_width, location_width));
  const auto third =
      static_cast<uint32_t>(PDF_ReadBigEndianField(row.subspan(type_width + location_width, third_width)));
  if (type == int64_t(XRefEntryType::InFile))
    return XRefEntry::InFile(location, third);
  if (type != int64_t(XRefEntryType::InObjectStream))
    return XRefEntry();
  if (location < 0 || location >= size)
    return std::nullopt;
  return XRefEntry::InObjectStream(static_cast<uint32_t>(location), third);
}

class CrossRefLoader {
 public:
  CrossRefLoader(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store)
      : syntax_(syntax), store_(store), entries_left_(syntax.GetLength()) {}

  std::optional<LoadedCrossRef> Load(int64_t offset) {
    if (!CollectSections(offset))
      return std::nullopt;
    for (auto section = sections_.rbegin(); section != sections_.rend(); ++section) {
      ++section_number_;
      if (!LoadSection(*section))
        return std::nullopt;
    }
    const VUZE_Object& newest = *sections_.front().description;
    const int64_t size = newest.GetDict()->GetInteger64("Size");
    if (size < 1)
      return std::nullopt;
    // "Size" keeps new objects off numbers that the file may still refer to, but a wild one is no reason to grow.
    if (size <= std::min<int64_t>(syntax_.GetLength(), kMaxObjectNumber))
      table_.Grow(static_cast<uint32_t>(size));
    return LoadedCrossRef{std::move(table_), CloneObject(*newest.GetDict()), newest.Is<VUZE_Stream>()};
  }

 private:
  // Newest first, without their entries.
  bool CollectSections(int64_t offset) {
    std::unordered_set<int64_t> visited;
    do {
      if (!visited.insert(offset).second)
        return false;
      std::unique_ptr<VUZE_Object> description;
      if (LoadCrossRefTable(offset, /*skip_entries=*/true)) {
        description = ReadTrailer();
      } else {
        description = ReadStream(offset);
      }
      if (!description)
        return false;
      const VUZE_Dictionary& trailer = *description->GetDict();
      if (trailer.KeyExist("Prev") && !trailer.GetElement("Prev")->Is<VUZE_Number>())
        return false;
      sections_.push_back({offset, std::move(description)});
      offset = DirectOffset(trailer, "Prev");
    } while (offset != 0);
    return true;
  }

  std::unique_ptr<VUZE_Dictionary> ReadTrailer() {
    return ObjectCast<VUZE_Dictionary>(syntax_.ReadObject(&store_, {}, {.skip_stream_data = true}));
  }

  std::unique_ptr<VUZE_Stream> ReadStream(int64_t offset) {
    syntax_.SetPosition(offset);
    return syntax_.ReadObjectHeader() ? ObjectCast<VUZE_Stream>(syntax_.ReadObject(&store_)) : nullptr;
  }

  bool LoadSection(const Section& section) {
    if (const VUZE_Stream* stream = section.description->AsStream())
      return LoadCrossRefStream(*stream);
    if (!LoadCrossRefTable(section.offset, /*skip_entries=*/false))
      return false;
    const int64_t hybrid_offset = DirectOffset(*section.description->GetDict(), "XRefStm");
    if (hybrid_offset == 0)
      return true;
    const std::unique_ptr<VUZE_Stream> stream = ReadStream(hybrid_offset);
    return stream && LoadCrossRefStream(*stream);
  }

  // Ends after the keyword "trailer".
  bool LoadCrossRefTable(int64_t offset, bool skip_entries) {
    syntax_.SetPosition(offset);
    if (syntax_.ReadKeyword() != "xref")
      return false;
    for (bool is_first = true;; is_first = false) {
      const VUZE_SyntaxParser::Word word = syntax_.ReadWord();
      if (!word.is_number)
        return !is_first && word.text == "trailer";
      Subsection subsection = {QxTextToInt64(word.text), syntax_.ReadInteger64()};
      syntax_.SkipSpacesAndComments();
      const int64_t start = syntax_.GetPosition();
      if (!subsection.IsPlausible() || !RangeFits(start, subsection.count * Row::kSize, syntax_.GetLength()))
        return false;
      // Some writers number the head of the free list 1.
      if (is_first && subsection.first == 1 && IsFreeListHead(LineAt(start)))
        subsection.first = 0;
      if (!skip_entries && !LoadTableEntries(subsection, start))
        return false;
      syntax_.SetPosition(start + subsection.count * Row::kSize);
    }
  }

  CQX_ByteStringView LineAt(int64_t position) {
    return CQX_ByteStringView(syntax_.GetWindow().View(position, Row::kSize)).Left(Row::kSize);
  }

  bool LoadTableEntries(Subsection subsection, int64_t start) {
    for (int64_t i = 0; i < subsection.count; ++i) {
      const std::optional<XRefEntry> entry = ParseTableEntry(LineAt(start + i * Row::kSize));
      // Of two listings the later counts in the oldest table, the earlier in an update.
      if (!entry || !Enter(subsection.first + i, *entry, /*overrides_own_section=*/section_number_ == 1))
        return false;
    }
    return true;
  }

  bool LoadCrossRefStream(const VUZE_Stream& stream) {
    const VUZE_Dictionary& dictionary = *stream.GetDict();
    const std::optional<FieldWidths> widths = ReadFieldWidths(dictionary.GetArray("W"));
    VUZE_StreamReader reader;
    reader.SetSizeLimit(std::max<int64_t>(decoded_bytes_left_, 0));
    if (!widths || dictionary.GetIntegerOr("Size", -1) < 0 || !reader.LoadAllData(&stream))
      return false;

    decoded_bytes_left_ -= std::ssize(reader.Span());
    const std::vector<Subsection> subsections = ReadSubsections(dictionary);
    const int64_t size = std::max({int64_t{table_.size()}, int64_t{dictionary.GetInteger("Size")},
                                   subsections.back().first + subsections.back().count});
    std::span<const uint8_t> rows = reader.Span();
    for (Subsection subsection : subsections) {
      subsection.count = std::min<int64_t>(subsection.count, static_cast<int64_t>(rows.size() / widths->total));
      for (int64_t i = 0; subsection.IsPlausible() && i < subsection.count; ++i) {
        const std::optional<XRefEntry> entry = ParseStreamEntry(rows.subspan(i * widths->total), *widths, size);
        if (!entry || !Enter(subsection.first + i, *entry, /*overrides_own_section=*/false))
          return false;
      }
      rows = rows.subspan(subsection.count * widths->total);
    }
    return true;
  }

  // False once the sections list more objects than the file has bytes, which only a compressed list can do.
  bool Enter(int64_t wide_number, const XRefEntry& entry, bool overrides_own_section) {
    const auto number = static_cast<uint32_t>(wide_number);
    const bool was_used = table_.Get(number).type != XRefEntryType::Free;
    const bool is_used = entry.type != XRefEntryType::Free;
    if (!was_used && !is_used)
      return true;
    if (was_used && listed_in_[number] == section_number_ && !overrides_own_section)
      return true;
    table_.Set(number, entry);
    listed_in_[number] = section_number_;
    return !is_used || --entries_left_ >= 0;
  }

  VUZE_SyntaxParser& syntax_;
  VUZE_IndirectObjectStore& store_;
  std::vector<Section> sections_;
  // Of the section being loaded; the oldest is 1.
  uint32_t section_number_ = 0;
  ObjectTable<uint32_t> listed_in_;
  int64_t entries_left_;
  // One limit for the whole chain, each of whose streams could otherwise use it up anew.
  int64_t decoded_bytes_left_ = kDefaultDecodeLimit;
  CrossRefTable table_;
};

}  // namespace

std::optional<LoadedCrossRef> PDF_LoadCrossRefChain(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store,
                                                    int64_t offset) {
  return CrossRefLoader(syntax, store).Load(offset);
}

int64_t PDF_ReadBigEndianField(std::span<const uint8_t> field) {
  int64_t value = 0;
  for (const uint8_t byte : field) {
    if (value > INT64_MAX >> 8)
      return -1;
    value = value << 8 | byte;
  }
  return value;
}
