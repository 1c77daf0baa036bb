#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/xml/element_node.h"

// The document of a profile-store file, which is enciphered as a whole with RC4; null when it cannot be read or parsed.
XmlElementPtr ReadEncryptedProfileStore(const std::wstring& path);

// The file side of the profile store. Under the element "Profstore", a section is known by its tag and an item, at any
// depth, by its "Text" attribute; both ignore case.
class CXMLProfStoreEx {
 public:
  // The document may be null.
  explicit CXMLProfStoreEx(XmlElementPtr document) : document_(std::move(document)) {}

  // The section may be followed by a backslash and the "Text" of a group in it. An empty attribute counts as missing.
  std::optional<std::wstring> GetValue(std::wstring_view section, std::wstring_view key,
                                       std::string_view attribute) const;

 private:
  XmlElementPtr document_;
};
