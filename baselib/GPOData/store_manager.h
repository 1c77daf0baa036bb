#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/GPOData/policy_store.h"
#include "baselib/GPOData/store_file.h"

// Where a single value lies: an attribute of an item in the file's "Preferences", and a value of a policy sub-key.
struct ProfileValue {
  const wchar_t* item;
  std::string_view attribute;
  const wchar_t* policy_name = item;
  const wchar_t* policy_key = L"Preferences";
};

// Where a list lies: an attribute of an item in a section of the file, and all values of a policy sub-key.
struct ProfileList {
  const wchar_t* section;
  const wchar_t* item;
  std::string_view attribute;
  const wchar_t* policy_key;
  std::vector<std::wstring> (CPoliciesStoreEx::*collect)(HKEY root, const wchar_t* sub_key);
};

// Joins the two sides of the profile store: the file beats policy.
class CReader_ProfStoreManagerEx {
 public:
  CReader_ProfStoreManagerEx(bool editor, const std::wstring& store_path)
      : file_(ReadEncryptedProfileStore(store_path)), policies_(editor) {}

  std::optional<std::wstring> GetProfileText(const ProfileValue& value);
  // A blank attribute in the file is no number, and hides policy all the same.
  std::optional<uint32_t> GetProfileNumber(const ProfileValue& value);
  std::optional<bool> GetProfileFlag(const ProfileValue& value);
  // The file's items, then those that machine policy and user policy add.
  std::vector<std::wstring> GetProfileList(const ProfileList& list);

 private:
  CXMLProfStoreEx file_;
  CPoliciesStoreEx policies_;
};
