#include "baselib/lang/localization.h"

#include <algorithm>

#include "baselib/lang/message_box.h"
#include "baselib/system/host_process.h"

namespace Localization {

ILocalization& CLocalization::GetInstance() {
  static CLocalization instance;
  return instance;
}

bool CLocalization::Init(ProductCode product, const std::wstring& install_folder, HMODULE module) {
  language_ = CreateLanguage(module, product, install_folder);
  return false;
}

void CLocalization::SetNamedString(int id, std::wstring text) {
  named_strings_[id] = std::move(text);
}

const std::wstring& CLocalization::GetNamedString(int id) const {
  static const std::wstring kMissing;
  const auto found = named_strings_.find(id);
  return found != named_strings_.end() ? found->second : kMissing;
}

void CLocalization::SetButtonText(int button_id, std::wstring text) {
  button_texts_[button_id] = std::move(text);
}

void CLocalization::SetButtonTexts(const std::map<int, std::wstring>& texts) {
  for (const auto& [button_id, text] : texts)
    SetButtonText(button_id, text);
}

void CLocalization::SetDefaultCaption(std::wstring caption) {
  default_caption_ = std::move(caption);
}

int CLocalization::ShowMessageBox(HWND owner, const std::wstring& text, UINT type, const std::wstring& caption,
                                  bool avoid_print_host) const {
  const MessageBoxContext box = {owner ? owner : GetActiveWindow(), text, caption.empty() ? default_caption_ : caption,
                                 type, button_texts_};
  return avoid_print_host && IsSplwow64Process() ? RunMessageBoxOnThread(box) : RunMessageBox(box);
}

bool CLocalization::IsOneOf(std::initializer_list<LanguageId> ids) const {
  return std::ranges::find(ids, language_ ? language_->GetLanguageId() : LanguageId::English) != ids.end();
}

bool CLocalization::IsNonEnglish() const {
  using enum LanguageId;
  return !IsOneOf({English, EnglishPack, EnglishAlternative});
}

bool CLocalization::IsNotEnglishChineseOrKorean() const {
  using enum LanguageId;
  return !language_ || !IsOneOf({English, ChineseSimplified, ChineseTraditional, Korean});
}

wchar_t CLocalization::GetDecimalSeparator() const {
  using enum LanguageId;
  const bool comma = IsOneOf({Czech, Danish, Dutch, Finnish, French, German, Italian, Norwegian, Polish, Portuguese,
                              PortugueseBrazilian, Russian, Swedish, SpanishLatinAmerican});
  return comma ? L',' : L'.';
}

void CLocalization::NormaliseDecimalSeparators(std::wstring& text, bool force_dot) const {
  const auto is_separator = [](wchar_t unit) { return unit == L'.' || unit == L','; };
  std::ranges::replace_if(text, is_separator, force_dot ? L'.' : GetDecimalSeparator());
}

}  // namespace Localization
