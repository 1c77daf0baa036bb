/*
 * Loads the input as a ToUnicode map for each of two code sizes, and checks that a code found for
 * "B" maps back to it.
 */
#include <cstdlib>

#include "content/font/cmap/cmap_cache.h"
#include "content/font/cmap/to_unicode_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using CodeSize = VUZE_ToUnicodeMap::CodeSize;
  VUZE_CMapCache cache;
  cache.SetTables(CharacterCollection::Japan1, kJapan1Tables);
  for (const CodeSize code_size : {CodeSize::OneByte, CodeSize::Any}) {
    const VUZE_ToUnicodeMap map = VUZE_ToUnicodeMap::Load({data, size}, code_size, cache);
    // Steps grow by about a quarter: 0, 1, 2, 3, 4, 6, 8, 11. Adding 1 gets it past zero.
    for (uint32_t code = 0; code < 0x30000; code = code * 5 / 4 + 1)
      map.Lookup(code);
    if (const std::optional<uint32_t> code = map.ReverseLookup('B'); code && map.Lookup(*code) != QX_WIDE("B"))
      std::abort();
  }
  return 0;
}
