#include "content/font/form/field_appearance.h"

#include <optional>

#include "content/font/form/field_attributes.h"
#include "content/font/form/field_text.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/syntax/names.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

struct DefaultAppearance {
  CQX_ByteString alias = "Helvetica";
  float font_size = 0;
  CPVT_Color color = CPVT_Color::Gray(0);
};

struct FormGeometry {
  CQX_AffineMatrix matrix;
  CQX_RectF box;
};

bool HasSomethingToShow(const VUZE_Dictionary& widget, FieldKind kind) {
  const VUZE_Dictionary* look = widget.GetDict("MK");
  if (look && (look->GetArray("BC") || look->GetArray("BG")))
    return true;
  if (kind == FieldKind::ListBox)
    return PDF_GetFieldAttr(widget, "Opt");
  if (kind == FieldKind::ComboBox)
    return PDF_GetFieldAttr(widget, "I") || PDF_GetFieldAttr(widget, "V");
  const VUZE_Object* value = PDF_GetFieldValue(widget, "V");
  return value && !value->GetUnicodeText().IsEmpty();
}

std::optional<DefaultAppearance> ReadDefaultAppearance(const VUZE_Dictionary& widget, const VUZE_Dictionary& form) {
  const VUZE_Object* own = PDF_GetFieldAttr(widget, "DA");
  const CQX_ByteString text = own && !own->GetString().IsEmpty() ? own->GetString() : form.GetString("DA");
  if (text.IsEmpty())
    return DefaultAppearance();
  VUZE_SimpleTokenizer tokenizer(text);
  if (!tokenizer.FindTagParam("Tf", 2))
    return std::nullopt;
  const CQX_ByteStringView name = tokenizer.GetWord();
  if (!name.starts_with('/') || name.size() == 1)
    return std::nullopt;
  return DefaultAppearance{PDF_NameDecode(name.Mid(1)), QxByteTextToFloat(tokenizer.GetWord()), PDF_ParseDAColor(text)};
}

// The font of the widget's own default resources, else the form's, else a new Helvetica. It is made indirect.
VUZE_Dictionary& FindOrAddFont(VUZE_Document& document, const VUZE_Dictionary& widget, VUZE_Dictionary& form,
                               const CQX_ByteString& alias) {
  VUZE_Dictionary* fonts = DefaultFonts(widget);
  if (!fonts)
    fonts = &EnsureDict(EnsureDict(form, "DR"), "Font");
  for (const VUZE_Dictionary* listed : {fonts, DefaultFonts(form)}) {
    if (auto* font = ObjectCast<VUZE_Dictionary>(listed ? listed->GetElementValue(alias) : nullptr)) {
      document.GetStore().MakeIndirect(*font);
      return *font;
    }
  }
  VUZE_Dictionary& font = *document.GetStore().Adopt(PDF_NewDictionary());
  font.SetAtName("Type", "Font");
  font.SetAtName("Subtype", "Type1");
  font.SetAtName("BaseFont", "Helvetica");
  font.SetAtName("Encoding", "WinAnsiEncoding");
  fonts->SetAt(alias, font, document.GetStore());
  return font;
}

FormGeometry ReadGeometry(const VUZE_Dictionary& widget) {
  constexpr int kFullTurn = 360;
  CQX_RectF rect = widget.GetRect("Rect");
  rect.Normalize();
  const float width = rect.Width(), height = rect.Height();
  const VUZE_Dictionary* look = widget.GetDict("MK");
  switch (((look ? look->GetInteger("R") : 0) % kFullTurn + kFullTurn) % kFullTurn) {
    case 90:
      return {{0, 1, -1, 0, width, 0}, {0, height, 0, width}};
    case 180:
      return {{-1, 0, 0, -1, width, height}, {0, width, 0, height}};
    case 270:
      return {{0, -1, 1, 0, 0, height}, {0, height, 0, width}};
    default:
      return {{}, {0, width, 0, height}};
  }
}

CPVT_Color ReadLookColor(const VUZE_Dictionary& widget, CQX_ByteStringView key) {
  const VUZE_Dictionary* look = widget.GetDict("MK");
  return PDF_ColorFromArray(look ? look->GetArray(key) : nullptr);
}

WidgetBorder ReadBorder(const VUZE_Dictionary& widget) {
  WidgetBorder border;
  border.color = ReadLookColor(widget, "BC");
  const VUZE_Dictionary* style = widget.GetDict("BS");
  if (!style)
    return border;
  if (style->KeyExist("W"))
    border.width = style->GetNumber("W");
  if (const VUZE_Array* dash = style->GetArray("D"))
    border.dash = {dash->GetIntegerAt(0), dash->GetIntegerAt(1), dash->GetIntegerAt(2)};

  const char letter = style->GetStringView("S").GetAt(0);
  if (letter == 'B' || letter == 'I') {
    border.style = letter == 'B' ? BorderStyle::Beveled : BorderStyle::Inset;
    border.top_left = CPVT_Color::Gray(letter == 'B' ? 1 : 0.5f);
    border.bottom_right = CPVT_Color::Gray(letter == 'B' ? 0.5f : 0.75f);
    border.width *= 2;
  } else if (letter == 'D' || letter == 'U') {
    border.style = letter == 'D' ? BorderStyle::Dashed : BorderStyle::Underline;
  }
  return border;
}

CQX_ByteString FrameText(const CQX_RectF& box, const CPVT_Color& background, const WidgetBorder& border) {
  CQX_ByteString text;
  if (const CQX_ByteString color = PDF_ColorOperatorText(background, true); !color.IsEmpty())
    text = "q\n" + color + RectOperatorText(box, "re f\nQ\n");
  if (const CQX_ByteString outline = PDF_BorderAppearanceText(box, border); !outline.IsEmpty())
    text += "q\n" + outline + "Q\n";
  return text;
}

VUZE_Stream& EnsureNormalAppearance(VUZE_Document& document, VUZE_Dictionary& widget) {
  VUZE_Dictionary& appearances = EnsureDict(widget, "AP");
  if (!appearances.GetStream("N"))
    appearances.SetAt("N", *document.GetStore().Adopt(std::make_unique<VUZE_Stream>()), document.GetStore());
  return *appearances.GetStream("N");
}

// Answers the stream's font resources, with the default font among them. New ones start as a copy of the form's.
VUZE_Dictionary& PrepareResources(VUZE_Document& document, VUZE_Dictionary& stream, const VUZE_Dictionary& form,
                                  const AliasedFont& font) {
  const bool is_new = !stream.GetDict("Resources");
  if (is_new && form.GetDict("DR")) {
    VUZE_Dictionary* resources = stream.SetAt("Resources", CloneObject(*form.GetDict("DR")));
    if (resources && DefaultFonts(form))
      resources->SetAt("Font", CloneObject(*DefaultFonts(form)));
  }
  VUZE_Dictionary& fonts = EnsureDict(EnsureDict(stream, "Resources"), "Font");
  if (is_new || !fonts.KeyExist(font.alias))
    fonts.SetAt(font.alias, *font.font->GetFontDict(), document.GetStore());
  return fonts;
}

}  // namespace

bool PDF_BuildFieldAppearance(VUZE_Document& document, VUZE_Dictionary& widget, FieldKind kind) {
  VUZE_Dictionary* form = document.GetRoot() ? document.GetRoot()->GetDict("AcroForm") : nullptr;
  VUZE_DocResourceCache* cache = document.GetDocResourceCache();
  if (!form || !cache)
    return false;
  if (!HasSomethingToShow(widget, kind)) {
    widget.RemoveAt("AP");
    return false;
  }
  const std::optional<DefaultAppearance> look = ReadDefaultAppearance(widget, *form);
  if (!look)
    return false;
  const AliasedFont font = {cache->GetFont(&FindOrAddFont(document, widget, *form, look->alias)), look->alias};
  if (!font.font)
    return false;

  const FormGeometry geometry = ReadGeometry(widget);
  const WidgetBorder border = ReadBorder(widget);
  CQX_RectF client = geometry.box;
  client.Inflate(-border.width, -border.width);
  client.Normalize();

  VUZE_Stream& stream = EnsureNormalAppearance(document, widget);
  const CQX_MutexGuard guard(*cache->GetFormCache(&stream));
  VUZE_Dictionary& dict = *stream.GetDict();
  dict.SetAtName("Subtype", "Form");
  dict.SetAtMatrix("Matrix", geometry.matrix);
  dict.SetAtRect("BBox", geometry.box);
  CPVT_FontMap fonts(document, PrepareResources(document, dict, *form, font), font);
  const CQX_ByteString content = FrameText(geometry.box, ReadLookColor(widget, "BG"), border) +
                                 FieldTextContent(kind, widget, {fonts, client, look->font_size, look->color});
  return stream.SetData(content.Bytes());
}
