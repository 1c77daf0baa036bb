/*
 * Supplies the add-in's texts from the one CLocalization instance. InitAddinLocalization fills it,
 * then LoadProductTitleTexts stores the names, caption and button texts in it. With no language
 * loaded, LoadProductTitleTexts returns false, whereas AddinLanguage throws, and so does LoadText,
 * which relies on it.
 */
#include "addin/module/language.h"

#include <stdexcept>
#include <utility>

#include "baselib/product/installation.h"

void InitAddinLocalization(ProductCode product, HINSTANCE module) {
  AddinLocalization().Init(product, GetProductInstallPath(product), module);
  LoadProductTitleTexts();
}

bool LoadProductTitleTexts() {
  Localization::ILocalization& localization = AddinLocalization();
  if (!localization.GetLanguage())
    return false;
  localization.SetNamedString(kProductName, LoadText(IDS_PRODUCT_NAME));
  localization.SetNamedString(kPrinterName, LoadText(IDS_PRINTER_NAME));
  localization.SetNamedString(kWebProductName, L"Tolva VelmoraPDF");
  // AddinTitle reads kProductName back, so the name has to be stored before this call.
  localization.SetDefaultCaption(AddinTitle());
  constexpr std::pair<int, UINT> kButtons[] = {
      {IDOK, IDS_OK}, {IDCANCEL, IDS_CANCEL}, {IDYES, IDS_YES}, {IDNO, IDS_NO}};
  for (const auto& [button, text] : kButtons)
    localization.SetButtonText(button, LoadText(text));
  return true;
}

Localization::ILocalization& AddinLocalization() {
  return Localization::CLocalization::GetInstance();
}

Localization::ILanguage& AddinLanguage() {
  Localization::ILanguage* language = AddinLocalization().GetLanguage();
  if (!language)
    throw std::runtime_error("no language was loaded");
  return *language;
}

bool IsRightToLeft() {
  return AddinLanguage().GetLanguageId() == Localization::LanguageId::Arabic;
}

std::wstring LoadText(UINT id) {
  return AddinLanguage().GetString(id);
}

std::wstring LoadText(UINT id, const std::wstring& value) {
  constexpr std::wstring_view kPlace = L"%s";
  std::wstring text = LoadText(id);
  const size_t at = text.find(kPlace);
  // Only the first "%s" is replaced: "Cannot find %s" with "a.dll" gives "Cannot find a.dll". A
  // text without it comes back unchanged.
  return at == std::wstring::npos ? text : text.replace(at, kPlace.size(), value);
}

std::wstring AddinTitle() {
  // At most 259 characters remain, which leaves room for the terminator in a MAX_PATH buffer.
  return LoadText(IDS_ADDIN_TITLE, AddinLocalization().GetNamedString(kProductName)).substr(0, MAX_PATH - 1);
}
