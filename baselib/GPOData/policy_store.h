#pragma once

#include <optional>
#include <string>
#include <vector>

#include "baselib/win/registry_key.h"

// The group-policy side of the profile store. The product's policy key has had four names; the newest that exists
// under either root is used for both. Machine policy beats user policy.
class CPoliciesStoreEx {
 public:
  explicit CPoliciesStoreEx(bool editor) : editor_(editor) {}

  // Kept once found; while no key exists, every call looks again.
  std::optional<size_t> GetPolicyKeyIndex();

  std::optional<std::wstring> ReadPolicyString(const wchar_t* sub_key, const wchar_t* name);
  std::optional<uint32_t> ReadPolicyNumber(const wchar_t* sub_key, const wchar_t* name);

  // Of every value of the sub-key, under one root.
  std::vector<std::wstring> CollectValueData(HKEY root, const wchar_t* sub_key);
  std::vector<std::wstring> CollectValueNames(HKEY root, const wchar_t* sub_key);

 private:
  RegistryKey OpenPolicyKey(HKEY root, size_t index) const;
  RegistryKey OpenSubKey(HKEY root, const wchar_t* sub_key);

  bool editor_;
  std::optional<size_t> key_index_;
};
