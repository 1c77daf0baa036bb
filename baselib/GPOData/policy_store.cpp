#include "baselib/GPOData/policy_store.h"

#include "baselib/win/path.h"

namespace {

constexpr struct {
  const wchar_t* editor;
  const wchar_t* reader;
} kPolicyKeys[] = {
    {L"Tolva\\QuorvelDesk", L"Tolva\\LumethView"},
    {L"Tolva\\VelmoraPDF", L"Tolva\\Pellark"},
    {L"Tolva\\VelmoraPDF 9.0", L"Tolva\\Pellark 9.0"},
    {L"Tolva\\VelmoraPDF 8.0", L"Tolva\\Pellark 8.0"},
};

}  // namespace

std::optional<size_t> CPoliciesStoreEx::GetPolicyKeyIndex() {
  for (size_t index = 0; !key_index_ && index < std::size(kPolicyKeys); ++index) {
    if (OpenPolicyKey(HKEY_LOCAL_MACHINE, index) || OpenPolicyKey(HKEY_CURRENT_USER, index))
      key_index_ = index;
  }
  return key_index_;
}

RegistryKey CPoliciesStoreEx::OpenPolicyKey(HKEY root, size_t index) const {
  const auto& names = kPolicyKeys[index];
  return RegistryKey::Open(root, JoinPath(L"Software\\Policies", editor_ ? names.editor : names.reader));
}

RegistryKey CPoliciesStoreEx::OpenSubKey(HKEY root, const wchar_t* sub_key) {
  const std::optional<size_t> index = GetPolicyKeyIndex();
  return index ? OpenPolicyKey(root, *index).OpenSubKey(sub_key) : RegistryKey();
}

std::optional<std::wstring> CPoliciesStoreEx::ReadPolicyString(const wchar_t* sub_key, const wchar_t* name) {
  const std::optional<std::wstring> machine = OpenSubKey(HKEY_LOCAL_MACHINE, sub_key).ReadText(name);
  return machine ? machine : OpenSubKey(HKEY_CURRENT_USER, sub_key).ReadText(name);
}

std::optional<uint32_t> CPoliciesStoreEx::ReadPolicyNumber(const wchar_t* sub_key, const wchar_t* name) {
  const std::optional<uint32_t> machine = OpenSubKey(HKEY_LOCAL_MACHINE, sub_key).ReadNumber(name);
  return machine ? machine : OpenSubKey(HKEY_CURRENT_USER, sub_key).ReadNumber(name);
}

std::vector<std::wstring> CPoliciesStoreEx::CollectValueData(HKEY root, const wchar_t* sub_key) {
  const RegistryKey key = OpenSubKey(root, sub_key);
  std::vector<std::wstring> texts;
  for (const std::wstring& name : key.ValueNames()) {
    if (std::optional<std::wstring> text = key.ReadText(name.c_str()))
      texts.push_back(std::move(*text));
  }
  return texts;
}

std::vector<std::wstring> CPoliciesStoreEx::CollectValueNames(HKEY root, const wchar_t* sub_key) {
  return OpenSubKey(root, sub_key).ValueNames();
}
