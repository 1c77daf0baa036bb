/*
 * Builds the table of a simple font's Unicode values from a predefined encoding, and writes such a
 * table back as a PDF object. The writer prefers the shortest form: a name, then nothing at all,
 * and last a dictionary with the differences from WinAnsi.
 */
#include "content/font/encoding/encoding_table.h"

#include <algorithm>

#include "content/font/encoding/glyph_list.h"
#include "document/objects/objects.h"

VUZE_EncodingTable::VUZE_EncodingTable(BaseEncoding encoding) {
  // BaseEncoding::None has an empty table, so nothing is copied and all codes stay 0.
  std::ranges::copy(PDF_PredefinedEncodingTable(encoding), unicodes.begin());
}

std::unique_ptr<VUZE_Object> VUZE_EncodingTable::ToPdfObject() const {
  for (const char* name : {"WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding"}) {
    if (SameAs(VUZE_EncodingTable(*PDF_EncodingNumberFromName(name))))
      return PDF_NewName(name);
  }
  if (SameAs(VUZE_EncodingTable(BaseEncoding::Standard)) || SameAs(VUZE_EncodingTable(BaseEncoding::Symbol)))
    return nullptr;

  auto encoding = PDF_NewDictionary();
  encoding->SetAtName("BaseEncoding", "WinAnsiEncoding");
  VUZE_Array* differences = encoding->SetAt("Differences", PDF_NewArray());
  const std::span<const uint16_t> base = PDF_PredefinedEncodingTable(BaseEncoding::WinAnsi);
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    // Every difference gets its own number before its name, even where the codes follow one
    // another.
    if (unicodes[code] != base[code]) {
      differences->AddInteger(static_cast<int32_t>(code));
      differences->AddName(PDF_GlyphNameForUnicode(unicodes[code]));
    }
  }
  return encoding;
}
