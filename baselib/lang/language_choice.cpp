#include "baselib/lang/language_choice.h"

#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace Localization {
namespace {

using enum LanguageId;

// Values of "nChooseLan". Any other means the system's language.
constexpr int kPickedByUser = 1;
constexpr int kFollowInstallation = -1;

template <class Key>
struct LanguageRow {
  Key key;
  LanguageId id;
};

constexpr LanguageRow<LANGID> kByLangId[] = {
    {0x0404, ChineseTraditional},
    {0x0405, Czech},
    {0x0406, Danish},
    {0x040B, Finnish},
    {0x0414, Norwegian},
    {0x0415, Polish},
    {0x0816, Portuguese},
    {0x0C04, HongKong},
    {0x1404, HongKong},
    {0x7C04, ChineseTraditional},
};

constexpr LanguageRow<WORD> kByPrimaryLanguage[] = {
    {LANG_CHINESE, ChineseSimplified},
    {LANG_GERMAN, German},
    {LANG_SPANISH, SpanishLatinAmerican},
    {LANG_FRENCH, French},
    {LANG_ITALIAN, Italian},
    {LANG_JAPANESE, Japanese},
    {LANG_KOREAN, Korean},
    {LANG_DUTCH, Dutch},
    {LANG_POLISH, Polish},
    {LANG_PORTUGUESE, PortugueseBrazilian},
    {LANG_RUSSIAN, Russian},
    {LANG_SWEDISH, Swedish},
};

constexpr LanguageRow<std::wstring_view> kByTagEnding[] = {
    {L"de", German},
    {L"fr", French},
    {L"es", SpanishLatinAmerican},
    {L"pt", PortugueseBrazilian},
    {L"ru", Russian},
    {L"it", Italian},
    {L"nl", Dutch},
    {L"cn", ChineseSimplified},
    {L"jp", Japanese},
    {L"kr", Korean},
};

template <class Key, size_t Rows>
std::optional<LanguageId> Find(const LanguageRow<Key> (&table)[Rows], std::type_identity_t<Key> key) {
  for (const auto& row : table) {
    if (row.key == key)
      return row.id;
  }
  return std::nullopt;
}

// A text without digits counts as 0, not as missing.
std::optional<int> ReadInt(const RegistryKey& key, const wchar_t* name) {
  const std::optional<RegistryValue> value = key.Read(name);
  if (!value || !value->AsText())
    return std::nullopt;
  return static_cast<int>(value->AsNumber().value_or(0));
}

std::optional<int> InstalledLanguage(ProductCode product) {
  const bool has_own_key =
      product == ProductCode::Reader || product == ProductCode::ReaderPlus || product == ProductCode::RedactionAddOn;
  const std::wstring key = GetProductMachineKey(has_own_key ? product : ProductCode::Editor);
  const std::optional<int> native = ReadInt(RegistryKey::Open(HKEY_LOCAL_MACHINE, key), L"installLangid");
  return native ? native : ReadInt(RegistryKey::Open(HKEY_LOCAL_MACHINE, Wow64KeyOf(key)), L"installLangid");
}

std::optional<int> RegistryLanguage(ProductCode product) {
  const bool has_own_key = product == ProductCode::Reader || product == ProductCode::RedactionAddOn;
  const std::wstring product_key = GetProductKeyByCode(has_own_key ? product : ProductCode::Editor);
  const RegistryKey preferences =
      RegistryKey::Open(HKEY_CURRENT_USER, JoinPath(product_key, L"Preferences\\Languages"));
  switch (ReadInt(preferences, L"nChooseLan").value_or(kFollowInstallation)) {
    case kPickedByUser:
      return ReadInt(preferences, L"langid");
    case kFollowInstallation:
      return InstalledLanguage(product);
    default:
      return std::nullopt;
  }
}

}  // namespace

LANGID CExtraModuleOfLang::GetUILanguage() const {
  return useUserUILanguage ? GetUserDefaultUILanguage() : GetSystemDefaultUILanguage();
}

LanguageId CExtraModuleOfLang::LanguageFromRfc1766(WORD primary_language) const {
  constexpr size_t kEndingUnits = 2;
  if (!useRfc1766Lookup)
    return English;
  std::wstring tag = ReadRegistryWideString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\MIME\\Database\\Rfc1766",
                                            FormatWide(L"%04X", primary_language));
  if (!tag.starts_with(L';'))
    tag = tag.substr(0, tag.find(L';'));
  if (tag.size() <= kEndingUnits)
    return English;
  return Find(kByTagEnding, std::wstring_view(tag).substr(tag.size() - kEndingUnits)).value_or(English);
}

LanguageId DetermineLanguageId(ProductCode product, const CExtraModuleOfLang& system) {
  const auto chosen = static_cast<LanguageId>(RegistryLanguage(product).value_or(0));
  if (chosen >= English && chosen <= LastChoosable)
    return chosen;
  const LANGID ui_language = system.GetUILanguage();
  if (const std::optional<LanguageId> id = Find(kByLangId, ui_language))
    return *id;
  if (const std::optional<LanguageId> id = Find(kByPrimaryLanguage, PRIMARYLANGID(ui_language)))
    return *id;
  return system.LanguageFromRfc1766(PRIMARYLANGID(ui_language));
}

}  // namespace Localization
