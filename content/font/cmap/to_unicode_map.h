#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "content/font/cmap/range_map.h"
#include "core/text/wide_string.h"

class VUZE_CID2UnicodeMap;
class VUZE_CMapCache;

// A font's ToUnicode CMap (ISO 32000-1, 9.10.3).
class VUZE_ToUnicodeMap {
 public:
  enum class CodeSize { OneByte, Any };

  // Gives every code its own value.
  static VUZE_ToUnicodeMap Identity();
  // A word that should be a hexadecimal string and is none leaves the whole map empty.
  static VUZE_ToUnicodeMap Load(CQX_ByteStringView text, CodeSize code_size, VUZE_CMapCache& cache);

  // Empty for a code without text.
  CQX_WideString Lookup(uint32_t code) const;
  // The lowest code whose text is the character; a collection that the map builds on is not searched.
  std::optional<uint32_t> ReverseLookup(char32_t unicode) const;

 private:
  class Parser;

  // The text of a range's first code, in `pool_`. Each further code adds one to it, as to a number in base 65536.
  struct Text {
    size_t start;
    size_t length;
  };

  CQX_WideStringView TextOf(Text text) const { return {pool_.data() + text.start, text.length}; }

  bool identity_ = false;
  font::RangeMap<Text> texts_;
  std::basic_string<QxWChar> pool_;
  const VUZE_CID2UnicodeMap* base_map_ = nullptr;
};
