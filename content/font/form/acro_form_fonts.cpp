#include "content/font/form/acro_form_fonts.h"

#include <algorithm>
#include <set>
#include <vector>

#include "content/font/encoding/encoding_table.h"
#include "content/font/form/installed_fonts.h"
#include "content/resources/doc_resource_cache.h"
#include "content/resources/font_dictionaries.h"
#include "core/platform/default_code_page.h"
#include "document/document.h"
#include "document/syntax/names.h"

namespace {

constexpr CQX_ByteStringView kLatinFace = "Helvetica";

constexpr std::pair<CQX_ByteStringView, const char*> kStandardAliases[] = {
    {"Courier", "Cour"},          {"Courier-Oblique", "CoOb"},
    {"Courier-Bold", "CoBo"},     {"Courier-BoldOblique", "CoBO"},
    {"Helvetica", "Helv"},        {"Helvetica-Oblique", "HeOb"},
    {"Helvetica-Bold", "HeBo"},   {"Helvetica-BoldOblique", "HeBO"},
    {"Times-Roman", "TiRo"},      {"Times-Italic", "TiIt"},
    {"Times-Bold", "TiBo"},       {"Times-BoldItalic", "TiBI"},
    {"Symbol", "Symb"},           {"ZapfDingbats", "ZaDb"},
    {"ArialBlack", "Arial-Black"}};

constexpr std::pair<Charset, const char*> kCjkFaces[] = {{Charset::ShiftJis, "MS Mincho"},
                                                         {Charset::Gb2312, "SimSun"},
                                                         {Charset::Big5, "MingLiU"},
                                                         {Charset::Hangul, "Batang"}};

// Null for a name that has no short form.
const char* PDF_StandardFontAlias(CQX_ByteStringView name) {
  const auto* found = std::ranges::find(kStandardAliases, name, [](const auto& row) { return row.first; });
  return found == std::end(kStandardAliases) ? nullptr : found->second;
}

CQX_ByteString WithoutSpaces(CQX_ByteString name) {
  name.Remove(' ');
  return name;
}

// Empty when no installed font has the character set.
CQX_ByteString PDF_NativeFontFace(Charset charset) {
  if (charset == Charset::Ansi)
    return kLatinFace;
  std::vector<const char*> faces = {"Arial Unicode MS", "Microsoft Sans Serif", ""};
  for (const auto& [cjk_charset, face] : kCjkFaces) {
    if (cjk_charset == charset)
      faces.insert(faces.begin(), face);
  }
  for (const char* face : faces) {
    if (CQX_ByteString found = PDF_FindInstalledFontByFace(charset, face); !found.IsEmpty())
      return found;
  }
  return {};
}

ResourceRef<VUZE_Font> PDF_AddNativeFont(VUZE_Document& document, Charset charset, const CQX_ByteString& face) {
  if (face == kLatinFace) {
    const VUZE_EncodingTable encoding(BaseEncoding::WinAnsi);
    return AddStandardFont(document, face, &encoding);
  }
  return face.IsEmpty() ? nullptr : AddWindowsFont(document, {.face_name = face, .charset = charset}, false, true);
}

AliasedFont FindAcroFormFont(VUZE_Document& document, const VUZE_Dictionary& form, QxWChar character, auto matches) {
  const VUZE_Dictionary* fonts = DefaultFonts(form);
  VUZE_DocResourceCache* cache = document.GetDocResourceCache();
  if (!fonts || !cache)
    return {};
  for (const auto& [alias, value] : *fonts) {
    auto* dict = ObjectCast<VUZE_Dictionary>(value->GetDirect());
    if (!dict || dict->GetStringView("Type") != "Font")
      continue;
    if (ResourceRef<VUZE_Font> font = cache->GetFont(dict); font && HasCode(*font, character) && matches(*font))
      return {std::move(font), alias};
  }
  return {};
}

AliasedFont PDF_FindAcroFormFontByCharset(VUZE_Document& document, const VUZE_Dictionary& form, Charset charset,
                                          QxWChar character) {
  return FindAcroFormFont(document, form, character, [&](const VUZE_Font& font) {
    const CQX_SubstituteFont* substitute = font.GetFace().GetSubstitute();
    return substitute && substitute->charset == charset;
  });
}

AliasedFont PDF_FindAcroFormFontByName(VUZE_Document& document, const VUZE_Dictionary& form, const CQX_ByteString& face,
                                       QxWChar character) {
  return FindAcroFormFont(document, form, character, [&](const VUZE_Font& font) {
    return !face.IsEmpty() && WithoutSpaces(font.GetBaseFontName()) == WithoutSpaces(face);
  });
}

CQX_ByteString PDF_FindAcroFormFontAlias(const VUZE_Dictionary& fonts, const VUZE_Font& font) {
  for (const auto& [alias, value] : fonts) {
    if (value->GetDirect() == font.GetFontDict())
      return alias;
  }
  return {};
}

}  // namespace

VUZE_Dictionary& EnsureDict(VUZE_Dictionary& parent, CQX_ByteStringView key) {
  VUZE_Dictionary* dict = parent.GetDict(key);
  return dict ? *dict : *parent.SetAt(key, PDF_NewDictionary());
}

VUZE_Dictionary* DefaultFonts(const VUZE_Dictionary& form_or_widget) {
  const VUZE_Dictionary* resources = form_or_widget.GetDict("DR");
  return resources ? resources->GetDict("Font") : nullptr;
}

CQX_ByteString EnterFont(VUZE_Document& document, VUZE_Dictionary& fonts, const VUZE_Font& font,
                         const CQX_ByteString& alias) {
  document.GetStore().MakeIndirect(*font.GetFontDict());
  if (CQX_ByteString known = PDF_FindAcroFormFontAlias(fonts, font); !known.IsEmpty())
    return known;
  CQX_ByteString name = alias;
  for (int number = 1; name.IsEmpty() || fonts.KeyExist(name); ++number)
    name = alias + CQX_ByteString::FromInteger(number);
  fonts.SetAt(name, *font.GetFontDict(), document.GetStore());
  return name;
}

bool HasCode(const VUZE_Font& font, QxWChar character) {
  const uint32_t code = font.CodeForUnicode(character);
  return code != 0 && code != kNoCode;
}

Charset PDF_SystemDefaultCharset() {
  const Charset charset = QxCharsetFromCodePage(QxGetDefaultCodePage());
  return charset == Charset::Default ? Charset::Ansi : charset;
}

VUZE_Dictionary* PDF_InitAcroForm(VUZE_Document& document) {
  VUZE_Dictionary* root = document.GetRoot();
  if (!root)
    return nullptr;
  if (!root->GetDict("AcroForm"))
    root->SetAt("AcroForm", *document.GetStore().Adopt(PDF_NewDictionary()), document.GetStore());
  VUZE_Dictionary& form = *root->GetDict("AcroForm");
  if (form.KeyExist("DR"))
    return &form;

  CQX_ByteString alias;
  for (const Charset charset : std::set{Charset::Ansi, PDF_SystemDefaultCharset()}) {
    if (const ResourceRef<VUZE_Font> font = PDF_AddNativeFont(document, charset, PDF_NativeFontFace(charset)))
      alias = PDF_AddAcroFormFont(document, form, *font);
  }
  if (!alias.IsEmpty() && !form.KeyExist("DA"))
    form.SetAtString("DA", "/" + PDF_NameEncode(alias) + " 0 Tf 0 g");
  return &form;
}

CQX_ByteString PDF_AddAcroFormFont(VUZE_Document& document, VUZE_Dictionary& form, const VUZE_Font& font) {
  CQX_ByteString alias = WithoutSpaces(font.GetBaseFontName());
  if (const char* standard = PDF_StandardFontAlias(alias))
    alias = standard;
  else if (font.GetFace().IsCFF())
    alias = CQX_ByteString::FromWideText(font.GetFace().GetPsName());
  return EnterFont(document, EnsureDict(EnsureDict(form, "DR"), "Font"), font, alias);
}

AliasedFont PDF_AcroFormFontForCharset(VUZE_Document& document, Charset charset, QxWChar character) {
  VUZE_Dictionary* form = document.GetRoot() ? document.GetRoot()->GetDict("AcroForm") : nullptr;
  if (!form && !(form = PDF_InitAcroForm(document)))
    return {};
  if (AliasedFont found = PDF_FindAcroFormFontByCharset(document, *form, charset, character); found.font)
    return found;
  const CQX_ByteString face = PDF_NativeFontFace(charset);
  if (AliasedFont found = PDF_FindAcroFormFontByName(document, *form, face, character); found.font)
    return found;
  const ResourceRef<VUZE_Font> added = PDF_AddNativeFont(document, charset, face);
  return {added, added ? PDF_AddAcroFormFont(document, *form, *added) : CQX_ByteString()};
}
