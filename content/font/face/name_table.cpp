/*
 * Reads the records of a font's naming table and turns their stored bytes into text. NameTable
 * gathers the records as views into the caller's data, and the two query functions build such a
 * table for each call: one returns raw Macintosh Roman bytes, the other decodes names and drops
 * repeats.
 */
#include "content/font/face/name_table.h"

#include <algorithm>
#include <unordered_set>

#include "content/font/face/charsets.h"
#include "core/io/byte_reader.h"
#include "core/text/char_map.h"

namespace font {
namespace {

constexpr size_t kRecordSize = 12;
// Thousands of records can share one long string, so their texts are cut at a length that no font's name has.
constexpr size_t kMaxDecodedBytes = 1024;

// Encodings without a row here, Roman (0) among them, give 0.
int CodePageOfMacEncoding(uint16_t encoding) {
  struct Script {
    uint16_t encoding;
    int code_page;
  };
  constexpr Script kScripts[] = {{1, kCodePageShiftJis},
                                 {2, kCodePageBig5},
                                 {3, kCodePageKorean},
                                 {4, 1256},
                                 {5, 1255},
                                 {6, 1253},
                                 {7, 1251},
                                 {21, 874},
                                 {25, kCodePageGbk}};
  const auto* found = std::ranges::find(kScripts, encoding, &Script::encoding);
  return found != std::end(kScripts) ? found->code_page : 0;
}

}  // namespace

CQX_WideString NameRecord::Decode() const {
  const std::span<const uint8_t> stored = bytes->first(std::min(bytes->size(), kMaxDecodedBytes));
  CQX_WideString text;
  if (platform == NamePlatform::Macintosh) {
    text.ConvertFrom(CQX_ByteString(stored), QxGetCharMapForCodePage(CodePageOfMacEncoding(encoding)));
    return text;
  }
  // Text of the other platforms is read as big-endian 16-bit units; a remainder too short for a
  // unit is dropped.
  for (ByteReader units(stored); units.Remaining() >= sizeof(QxWChar);)
    text += static_cast<QxWChar>(units.U16BE());
  return text;
}

NameTable::NameTable(std::span<const uint8_t> data) {
  ByteReader table(data);
  table.U16BE();  // The format.
  const size_t count = table.U16BE();
  const size_t storage = table.U16BE();
  if (storage >= data.size())
    return;
  // A record must end by the start of the storage, whatever the count claims. With a count of 3
  // and storage at 30, two records end at 18 and 30, the third would end at 42, and
  // has_all_records stays false.
  while (records.size() < count && table.Position() + kRecordSize <= storage) {
    NameRecord record = {NamePlatform{table.U16BE()}, table.U16BE(), table.U16BE(), NameId{table.U16BE()}, {}};
    const size_t length = table.U16BE();
    const size_t offset = storage + table.U16BE();
    // A record whose text lies outside the data is kept without bytes, so it still counts towards
    // has_all_records.
    if (offset + length <= data.size())
      record.bytes = data.subspan(offset, length);
    records.push_back(record);
  }
  has_all_records = count > 0 && records.size() == count;
}

}  // namespace font

CQX_ByteString QxReadTTName(std::span<const uint8_t> table, NameId id) {
  constexpr uint16_t kRoman = 0;
  for (const font::NameRecord& record : font::NameTable(table).records) {
    if (record.id == id && record.platform == font::NamePlatform::Macintosh && record.encoding == kRoman &&
        record.bytes)
      return CQX_ByteString(*record.bytes);
  }
  return {};
}

std::vector<CQX_WideString> QxReadTTNameList(std::span<const uint8_t> table) {
  std::vector<CQX_WideString> names;
  std::unordered_set<CQX_WideString> seen;
  for (const font::NameRecord& record : font::NameTable(table).records) {
    if (!record.bytes)
      break;
    if (record.id != NameId::Family && record.id != NameId::PostScriptName)
      continue;
    // The set compares decoded text, so a name stored for two platforms in different encodings
    // appears once, while the vector keeps the order of the records.
    if (const CQX_WideString name = record.Decode(); seen.insert(name).second)
      names.push_back(name);
  }
  return names;
}
