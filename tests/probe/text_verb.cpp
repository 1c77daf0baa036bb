#include <cstdio>

#include "core/text/utf8.h"
#include "font/font.h"
#include "pdf/document/document.h"
#include "pdf/page/objects/form_object.h"
#include "pdf/page/objects/text_object.h"
#include "pdf/page/page.h"
#include "pdf/startup/pdf_library.h"
#include "tests/probe/document_files.h"

namespace probe {
namespace {

// One line for each text object.
void AppendText(const VUZE_ContentHolder& holder, CQX_Utf8Builder& out) {
  for (const VUZE_GraphicsObject& object : holder.objects()) {
    if (const auto* form = object.As<VUZE_FormObject>())
      AppendText(*form->form, out);
    const auto* text = object.As<VUZE_TextObject>();
    if (!text || !text->font())
      continue;
    CQX_ByteString bytes;
    for (const TextItem& item : text->items()) {
      if (!item.IsKerning())
        text->font()->AppendCode(bytes, item.code);
    }
    out.AppendText(text->font()->DecodeText(bytes));
    out.AppendChar('\n');
  }
}

}  // namespace

void Text(const Arguments& arguments) {
  InitPdfLibrary();
  VUZE_Parser parser;
  VUZE_Document& document = OpenDocument(parser, arguments[0]);
  for (int index = 0; index < document.GetPageCount(); ++index) {
    VUZE_Page page;
    page.BindPageDict(document, document.GetPage(index));
    page.ParseAll();
    CQX_Utf8Builder out;
    AppendText(page, out);
    out.AppendChar('\f');
    const CQX_ByteStringView text = out.GetByteStringView();
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

}  // namespace probe
