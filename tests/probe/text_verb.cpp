#include <cstdio>
#include <unordered_set>
#include <vector>

#include "content/font/font.h"
#include "content/page/form_xobject.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/page.h"
#include "content/startup/pdf_library.h"
#include "core/text/utf8.h"
#include "document/document.h"
#include "tests/probe/document_files.h"

namespace probe {
namespace {

// The text objects of one page in content order, with the text that only clips, which the page model keeps in the
// clip of the objects after its block: that goes back among the runs of its block.
class PageText {
 public:
  void Append(const VUZE_ContentHolder& holder) {
    for (const VUZE_GraphicsObject& object : holder.objects()) {
      AppendClipText(holder, object);
      if (const auto* form = object.As<VUZE_FormObject>())
        Append(*form->form);
      if (const auto* text = object.As<VUZE_TextObject>())
        lines_.push_back(LineOf(holder, *text));
    }
  }

  // One line for each text object, and a form feed.
  void Write() const {
    CQX_Utf8Builder out;
    for (const Line& line : lines_) {
      out.AppendText(line.text);
      out.AppendChar('\n');
    }
    out.AppendChar('\f');
    const CQX_ByteStringView bytes = out.GetByteStringView();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }

 private:
  struct Line {
    CQX_WideString text;
    const VUZE_ContentHolder* holder;
    int32_t block;
    int32_t run;
  };

  static Line LineOf(const VUZE_ContentHolder& holder, const VUZE_TextObject& text) {
    CQX_ByteString bytes;
    for (const TextItem& item : text.items()) {
      if (!item.IsKerning() && text.font())
        text.font()->AppendCode(bytes, item.code);
    }
    return {text.font() ? text.font()->DecodeText(bytes) : CQX_WideString(), &holder, text.block_number,
            text.run_in_block};
  }

  void AppendClipText(const VUZE_ContentHolder& holder, const VUZE_GraphicsObject& object) {
    for (const VUZE_ClipPathData* element : object.clip_path().Elements()) {
      if (!element->IsText() || !printed_clips_.insert(element).second)
        continue;
      // Text in the other clipping modes is an object of its own as well.
      for (const auto& text : element->texts) {
        if (text->text_state->mode == TextRenderMode::Clip)
          Insert(LineOf(holder, *text));
      }
    }
  }

  // Before the runs of its block that come after it.
  void Insert(Line line) {
    auto place = lines_.end();
    while (place != lines_.begin() && place[-1].holder == line.holder && place[-1].block == line.block &&
           place[-1].run > line.run)
      --place;
    lines_.insert(place, std::move(line));
  }

  std::vector<Line> lines_;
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
    text.Write();
  }
}

}  // namespace probe
