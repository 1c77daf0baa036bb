// The tables of a font program that the library reads itself: GSUB, the names and a collection's header.

#include "content/font/face/face_cache.h"
#include "content/font/face/gsub_table.h"
#include "content/font/face/name_table.h"
#include "content/font/system/face_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> table(data, size);
  if (CQX_CTTGSUBTable gsub; gsub.Load(table))
    gsub.GetVerticalGlyph(10);
  QxReadTTName(table, NameId::PostScriptName);
  QxReadTTNameList(table);
  CQXFM_FontDescriptor font;
  QxParseNameTable(table, MacLanguage::Japanese, font);
  QxFindTTCFaceIndex(table, table.last(size / 2));
  return 0;
}
