#include "baselib/GPOData/gpo_data.h"

#include <cassert>

#include "baselib/GPOData/store_file.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"

namespace {

constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\Tolva";
constexpr wchar_t kDisableInternet[] = L"bDisableInternet";

bool IsDisabledOnMachine(ProductCode product) {
  if (product != ProductCode::Editor && product != ProductCode::Reader)
    return false;
  return ReadMachineText(GetProductMachineKey(product), kDisableInternet) == L"1";
}

}  // namespace

bool CGPOData::LoadProfileStore(const std::wstring& file_name) {
  root_ = ReadEncryptedProfileStore(JoinPath(GetProductInstallPath(product_), L"profStore\\" + file_name));
  if (!FirstChildNamed(root_.get(), "Profstore") || !AppliesToProduct(*root_))
    Clear();
  return root_ != nullptr;
}

void CGPOData::Clear() {
  root_.reset();
}

bool CGPOData::AppliesToProduct(const CXML_ElementNode& root) const {
  const std::wstring edition = GetXmlAttributeText(root, "Edition");
  if ((EqualsIgnoreCase(edition, L"BIZ") && product_ != ProductCode::Editor) ||
      (EqualsIgnoreCase(edition, L"Enterprise") && product_ != ProductCode::Reader))
    return false;
  // The build number does not count.
  const std::wstring version = GetProductFileVersion(product_);
  return !version.empty() && version.substr(0, version.rfind(L'.')) == GetXmlAttributeText(root, "version");
}

std::optional<std::wstring> CGPOData::GetValue(Section section, const std::wstring& entry,
                                               const std::wstring& data_key) const {
  const std::optional<std::wstring> value = GetProfileStoreValue(section, entry, data_key);
  return value ? value : GetPolicyRegistryValue(section, entry);
}

std::optional<std::wstring> CGPOData::GetProfileStoreValue([[maybe_unused]] Section section, const std::wstring& entry,
                                                           const std::wstring& data_key) const {
  assert((section == CGPOData::preference) || (section == CGPOData::kvdf));
  const CXML_ElementNode* preferences = FirstChildNamed(FirstChildNamed(root_.get(), "Profstore"), "Preferences");
  for (const CXML_ElementNode* item : ChildElements(preferences)) {
    if (EqualsIgnoreCase(GetXmlAttributeText(*item, "Text"), entry))
      return NonEmpty(GetXmlAttributeText(*item, WideToUtf8(data_key)));
  }
  return std::nullopt;
}

std::optional<std::wstring> CGPOData::GetPolicyRegistryValue([[maybe_unused]] Section section,
                                                             const std::wstring& entry) {
  assert((section == CGPOData::preference) || (section == CGPOData::kvdf));
  for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::optional<std::wstring> value =
        ReadRegistryValueTextEither(root, kPolicyKey, Wow64KeyOf(kPolicyKey), entry);
    if (value && !value->empty())
      return value;
  }
  return std::nullopt;
}

bool IsInternetAccessDisabled(ProductCode product) {
  // The editor's store speaks for every product.
  CGPOData administrator(ProductCode::Editor);
  administrator.LoadProfileStore();
  if (administrator.GetValue(CGPOData::preference, L"InternetConnection", L"Mode") == L"1")
    return true;
  const std::wstring product_key = GetProductKeyByCode(product);
  if (product_key.empty())
    return false;
  const std::optional<std::wstring> user =
      ReadRegistryValueText(HKEY_CURRENT_USER, JoinPath(product_key, L"Preferences\\General"), kDisableInternet);
  return user ? *user == L"1" : IsDisabledOnMachine(product);
}
