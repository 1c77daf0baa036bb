#include <cstdio>

#include "core/io/file_stream.h"
#include "core/text/utf8.h"
#include "font/font.h"
#include "pdf/document/document.h"
#include "pdf/document/parser/parser.h"
#include "pdf/page/objects/form_object.h"
#include "pdf/page/objects/text_object.h"
#include "pdf/page/page.h"
#include "pdf/startup/pdf_library.h"
#include "tests/probe/verbs.h"

namespace probe {
namespace {

// One line for each text object.
void AppendText(const VUZE_ContentHolder& holder, CQX_Utf8Builder& out) {
  for (const VUZE_GraphicsObject& object : holder.objects()) {
    if (const auto* form = object.As<VUZE_FormObject>())
      AppendText(*form->form, out);
    const auto* text = object.As<VUZE_TextObject>();
    if (!text)
      continue;
    for (const TextItem& item : text->items()) {
      if (!item.IsKerning())
        out.AppendText(text->font()->UnicodeTextFromCode(item.code));
    }
    out.AppendChar('\n');
  }
}

}  // namespace

void Text(const Arguments& arguments) {
  InitPdfLibrary();
  VUZE_Parser parser;
  if (parser.StartParseInternal(QxCreateFileRead(arguments[0].c_str())) != ParseResult::Success)
    throw Failure("cannot open " + arguments[0]);
  VUZE_Document& document = *parser.GetDocument();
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
