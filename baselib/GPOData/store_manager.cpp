#include "baselib/GPOData/store_manager.h"

#include <set>

#include "baselib/win/wide_text.h"

namespace {

constexpr wchar_t kPreferences[] = L"Preferences";

std::vector<std::wstring> SplitProfileList(std::wstring_view text) {
  return SplitList(text, L";", CQX_WideString::kWhiteSpace);
}

void MergeProfileLists(const std::vector<std::wstring>& source, std::vector<std::wstring>& target) {
  std::set<std::wstring, LessIgnoreCase> known(target.begin(), target.end());
  for (const std::wstring& item : source) {
    if (known.insert(item).second)
      target.push_back(item);
  }
}

}  // namespace

std::optional<std::wstring> CReader_ProfStoreManagerEx::GetProfileText(const ProfileValue& value) {
  const std::optional<std::wstring> text = file_.GetValue(kPreferences, value.item, value.attribute);
  return text ? text : policies_.ReadPolicyString(value.policy_key, value.policy_name);
}

std::optional<uint32_t> CReader_ProfStoreManagerEx::GetProfileNumber(const ProfileValue& value) {
  const std::optional<std::wstring> text = file_.GetValue(kPreferences, value.item, value.attribute);
  if (!text)
    return policies_.ReadPolicyNumber(value.policy_key, value.policy_name);
  const std::wstring digits = TrimChars(*text, CQX_WideString::kWhiteSpace);
  return digits.empty() ? std::nullopt : std::optional<uint32_t>(ParseLeadingInt(digits));
}

std::optional<bool> CReader_ProfStoreManagerEx::GetProfileFlag(const ProfileValue& value) {
  const std::optional<uint32_t> number = GetProfileNumber(value);
  return number ? std::optional(*number != 0) : std::nullopt;
}

std::vector<std::wstring> CReader_ProfStoreManagerEx::GetProfileList(const ProfileList& list) {
  std::vector<std::wstring> items =
      SplitProfileList(file_.GetValue(list.section, list.item, list.attribute).value_or(L""));
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
    MergeProfileLists((policies_.*list.collect)(root, list.policy_key), items);
  return items;
}
