// Takes the input for the entries of a font dictionary, which can refer to streams made of its parts.

#include "content/font/face/standard_fonts.h"
#include "content/font/font.h"
#include "content/font/system/font_mgr_interface.h"
#include "content/startup/pdf_library.h"
#include "document/document.h"
#include "graphics/graphics_engine.h"
#include "tests/support/test_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitPdfLibrary();
  CQX_GraphicsEngine::Get()->GetFontManager()->SetUseCollectionFonts(true);
  const CQX_ByteStringView input(data, size);
  // Without a bar, find returns npos and the whole input becomes the dictionary. With "ab|cd" the
  // split is 2: "ab" gives the entries, and "|cd", bar included, goes to the page.
  const size_t split = std::min(input.find('|'), size);
  TestPdf pdf(BuildPdf(OnePageObjects(input.substr(split), "",
                                      {StreamObject("", CQX_ByteStringView(QxGetBuiltinFontData(kSymbolFont)))})));
  const VUZE_Object* dict = pdf.Add("<<" + std::string(input.substr(0, split)) + ">>");
  const std::unique_ptr<VUZE_Font> font = VUZE_Font::FromDict(&pdf.Document(), dict ? dict->GetDict() : nullptr);
  if (!font)
    return 0;
  font->FillMissingMetrics();
  const CQX_ByteStringView text = input.Right(16);
  // The loop has no step of its own: it ends because GetNextCode moves the offset on.
  for (size_t offset = 0; offset < text.size();) {
    const uint32_t code = font->GetNextCode(text, offset);
    font->CharCellBox(code);
    font->GlyphAdvance(code);
  }
  // Up to four bytes are turned into text, coded again and measured, which ties the two directions
  // of the encoding together.
  font->StringWidth(font->EncodeText(font->DecodeText(text.Left(4))));
  return 0;
}
