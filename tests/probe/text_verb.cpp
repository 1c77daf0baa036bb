#include <cstdio>
#include <unordered_set>

#include "core/text/utf8.h"
#include "font/font.h"
#include "pdf/document/document.h"
#include "pdf/page/form_xobject.h"
#include "pdf/page/objects/form_object.h"
#include "pdf/page/objects/text_object.h"
#include "pdf/page/page.h"
#include "pdf/startup/pdf_library.h"
#include "tests/probe/document_files.h"

namespace probe {
namespace {

// Prints the text objects of one page in content order, with the text that only clips, which the page model keeps in
// the clip of the objects after it.
class PageText {
 public:
  void Append(const VUZE_ContentHolder& holder) {
    for (const VUZE_GraphicsObject& object : holder.objects()) {
      AppendClipText(object);
      if (const auto* form = object.As<VUZE_FormObject>())
        Append(*form->form);
      if (const auto* text = object.As<VUZE_TextObject>())
        AppendLine(*text);
    }
  }

  CQX_Utf8Builder& out() { return out_; }

 private:
  void AppendClipText(const VUZE_GraphicsObject& object) {
    for (const VUZE_ClipPathData* element : object.clip_path.Elements()) {
      if (!element->IsText() || !printed_clips_.insert(element).second)
        continue;
      // Text in the other clipping modes is an object of its own as well.
      for (const auto& text : element->texts) {
        if (text->text_state->mode == TextRenderMode::Clip)
          AppendLine(*text);
      }
    }
  }

  // One line for each text object.
  void AppendLine(const VUZE_TextObject& text) {
    if (!text.font())
      return;
    CQX_ByteString bytes;
    for (const TextItem& item : text.items()) {
      if (!item.IsKerning())
        text.font()->AppendCode(bytes, item.code);
    }
    out_.AppendText(text.font()->DecodeText(bytes));
    out_.AppendChar('\n');
  }

  CQX_Utf8Builder out_;
  std::unordered_set<const VUZE_ClipPathData*> printed_clips_;
};

// ISO 32000-1, table 165.
constexpr int kHiddenAnnotation = 2;

// The normal appearance that a viewer shows: the stream itself, or the one of the annotation's state.
VUZE_Stream* NormalAppearance(const VUZE_Dictionary& annotation) {
  const VUZE_Dictionary* appearances = annotation.GetDict("AP");
  if (!appearances || (annotation.GetInteger("F") & kHiddenAnnotation))
    return nullptr;
  if (VUZE_Stream* stream = appearances->GetStream("N"))
    return stream;
  const VUZE_Dictionary* states = appearances->GetDict("N");
  return states ? states->GetStream(annotation.GetString("AS")) : nullptr;
}

// What the appearance streams of the page's annotations show, such as the values of form fields. They are read as
// they stand: none is generated.
void AppendAnnotationText(VUZE_Document& document, const VUZE_Page& page, PageText& text) {
  const VUZE_Array* annotations = page.dict() ? page.dict()->GetArray("Annots") : nullptr;
  for (size_t i = 0; annotations && i < annotations->size(); ++i) {
    const VUZE_Dictionary* annotation = annotations->GetDictAt(i);
    VUZE_Stream* appearance = annotation ? NormalAppearance(*annotation) : nullptr;
    if (!appearance)
      continue;
    VUZE_FormXObject form(document, page.resources(), *appearance);
    form.ParseAll();
    text.Append(form);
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
    PageText text;
    text.Append(page);
    AppendAnnotationText(document, page, text);
    text.out().AppendChar('\f');
    const CQX_ByteStringView bytes = text.out().GetByteStringView();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
}

}  // namespace probe
