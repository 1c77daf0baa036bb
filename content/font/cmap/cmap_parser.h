#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/font/cmap/character_collection.h"
#include "content/font/cmap/codespace.h"
#include "content/font/cmap/range_map.h"
#include "core/text/string_view.h"

struct ParsedCMap {
  bool vertical = false;
  CharacterCollection collection = CharacterCollection::None;
  std::vector<CodespaceRange> codespace;
  font::RangeMap<uint16_t> cids;  // The value is the CID of the range's first code.
  // The codes of each mapping, and the number of bytes that its words give them.
  std::vector<CodespaceRange> mapped;
};

// Reads the text of an embedded CMap, and passes over whatever it does not understand.
class VUZE_CMapParser {
 public:
  static ParsedCMap Parse(CQX_ByteStringView text);

 private:
  enum class State { None, CidChar, CidRange, Ordering, WMode, CodespaceRange };

  static std::optional<State> StateAfterKeyword(CQX_ByteStringView word);
  void ParseWord(CQX_ByteStringView word);
  void ParseCidValue(CQX_ByteStringView word);
  void ParseCodespaceBound(CQX_ByteStringView word);

  ParsedCMap cmap_;
  State state_ = State::None;
  std::array<CQX_ByteStringView, 3> values_;
  size_t value_count_ = 0;
};

// The number that a word begins with: hexadecimal after "<", else decimal.
uint32_t PDF_StringToCode(CQX_ByteStringView word);
