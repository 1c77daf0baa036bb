#pragma once

#include <optional>
#include <string>

#include "baselib/product/product_code.h"

#include "core/xml/element_node.h"

// Reads one administrator's value: from the profile-store file that was made for the installed edition and version of
// the product, else from policy.
class CGPOData {
 public:
  // Both sections are kept in the same places.
  enum Section { preference = 0, kvdf = 3 };

  explicit CGPOData(ProductCode product) : product_(product) {}

  // False, with no file kept, when it cannot be read or does not apply to the product.
  bool LoadProfileStore(const std::wstring& file_name = L"profstore.xml");
  void Clear();

  // A value that is found is never empty.
  std::optional<std::wstring> GetValue(Section section, const std::wstring& entry, const std::wstring& data_key) const;
  std::optional<std::wstring> GetProfileStoreValue(Section section, const std::wstring& entry,
                                                   const std::wstring& data_key) const;
  static std::optional<std::wstring> GetPolicyRegistryValue(Section section, const std::wstring& entry);

 private:
  bool AppliesToProduct(const CXML_ElementNode& root) const;

  ProductCode product_;
  XmlElementPtr root_;
};

// Here a "Mode" of 1 for "InternetConnection" switches access off, whereas IProfstore takes 0 to mean that. The user's
// "bDisableInternet" beats the machine's.
bool IsInternetAccessDisabled(ProductCode product);
