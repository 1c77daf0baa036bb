#include "baselib/lang/language_table.h"

#include "baselib/win/path.h"

namespace Localization {
namespace {

// In the order of the ids, from LanguageId::English.
constexpr LanguageTableEntry kLanguages[] = {
    {L"English", L"en-US"},
    {L"Arabic", L"ar-AE"},
    {L"Bulgarian", L"bg-BG"},
    {L"Hungarian", L"hu-HU"},
    {L"Catalan", L"ca-ES"},
    {L"Czech", L"cs-CZ"},
    {L"Chinese-Simplified", L"zh-CN"},
    {L"Chinese-Traditional", L"zh-TW"},
    {L"Danish", L"da-DK"},
    {L"Dutch", L"nl-NL"},
    {L"English", L"en-US"},
    {L"Estonian", L"et-EE"},
    {L"Finnish", L"fi-FI"},
    {L"French", L"fr-FR"},
    {L"Galician", L"gl-ES"},
    {L"German", L"de-DE"},
    {L"Greek", L"el-GR"},
    {L"Italian", L"it-IT"},
    {L"Korean", L"ko-KR"},
    {L"Latvian", L"lv-LV"},
    {L"Lithuanian", L"lt-IT"},  // Installed packs carry this code, not "lt-LT".
    {L"Norwegian", L"nb-NO"},
    {L"Polish", L"pl-PL"},
    {L"Portuguese", L"pt-PT"},
    {L"Portuguese_Brazilian", L"pt-BR"},
    {L"Romanian", L"ro-RO"},
    {L"Russian", L"ru-RU"},
    {L"Slovenian", L"sl-SI"},
    {L"Spanish", L"es-ES"},
    {L"Swedish", L"sv-SE"},
    {L"Turkish", L"tr-TR"},
    {L"Hebrew", L"he-IL"},
    {L"Japanese", L"ja-JP"},
    {L"Thai", L"th-TH"},
    {L"Valencian", L"ca-ES-valencia"},
    {L"Irish", L"ga-IE"},
    {L"Hong Kong", L"zh-HK"},
    {L"Serbian", L"sr-Cyrl-RS"},
    {L"Spanish_Latin American", L"es-419"},
    {L"Hindi", L"hi-IN"},
    {L"Croatian", L"hr-HR"},
    {L"Norwegian_Nynorsk", L"nn-NO"},
    {L"Slovak", L"sk-SK"},
    {L"Ukrainian", L"uk-UA"},
    {L"Vietnamese", L"vi-VN"},
    {L"UK_English", L"en-GB"},
};

}  // namespace

const LanguageTableEntry& FindLanguage(LanguageId id) {
  const uint32_t row = static_cast<uint32_t>(id) - static_cast<uint32_t>(LanguageId::English);
  return kLanguages[row < std::size(kLanguages) ? row : 0];
}

std::wstring LanguagePackPath(const std::wstring& install_folder, LanguageId id) {
  const std::wstring code = FindLanguage(id).code;
  return JoinPath(install_folder, L"Lang\\" + code + L"\\kzmhalvanelang_" + code + L".xml");
}

}  // namespace Localization
