#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/text/wide_string.h"

// The naming table of a TrueType or OpenType font.

enum class NameId : uint16_t { Family = 1, FullName = 4, PostScriptName = 6 };

namespace font {

enum class NamePlatform : uint16_t { Unicode = 0, Macintosh = 1, Iso = 2, Windows = 3 };

struct NameRecord {
  // The text in UTF-16; `bytes` must be there.
  CQX_WideString Decode() const;

  NamePlatform platform;
  uint16_t encoding;
  uint16_t language;
  NameId id;
  std::optional<std::span<const uint8_t>> bytes;  // Nothing when they would lie outside the table.
};

struct NameTable {
  // The data must outlive the records.
  explicit NameTable(std::span<const uint8_t> data);

  std::vector<NameRecord> records;  // Those that lie before the string storage.
  bool has_all_records = false;
};

}  // namespace font

// The bytes of the first Macintosh Roman name with the identifier; empty when there is none.
CQX_ByteString QxReadTTName(std::span<const uint8_t> table, NameId id);
// The distinct family and PostScript names of all platforms.
std::vector<CQX_WideString> QxReadTTNameList(std::span<const uint8_t> table);
