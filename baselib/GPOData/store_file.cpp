#include "baselib/GPOData/store_file.h"

#include "baselib/product/key_settings.h"
#include "baselib/win/whole_file.h"
#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"
#include "core/crypto/rc4.h"

namespace {

const CXML_ElementNode* FindByTag(const CXML_ElementNode* parent, std::string_view tag) {
  for (const CXML_ElementNode* child : ChildElements(parent)) {
    if (child->GetTagName().EqualIgnoringCase(tag))
      return child;
  }
  return nullptr;
}

const CXML_ElementNode* FindByText(const CXML_ElementNode* parent, std::wstring_view text) {
  for (const CXML_ElementNode* child : ChildElements(parent)) {
    if (EqualsIgnoreCase(TrimChars(GetXmlAttributeText(*child, "Text"), CQX_WideString::kWhiteSpace), text))
      return child;
  }
  return nullptr;
}

// An item without the attribute hides those that lie deeper. The parser limits the depth.
std::wstring FindItemValue(const CXML_ElementNode* group, std::wstring_view key, std::string_view attribute) {
  if (const CXML_ElementNode* item = FindByText(group, key))
    return GetXmlAttributeText(*item, attribute);
  for (const CXML_ElementNode* child : ChildElements(group)) {
    if (std::wstring value = FindItemValue(child, key, attribute); !value.empty())
      return value;
  }
  return {};
}

}  // namespace

XmlElementPtr ReadEncryptedProfileStore(const std::wstring& path) {
  std::string bytes = ReadFileBytes(path).value_or("");
  QxRc4Crypt({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, CQX_ByteStringView(ProfileStoreKey()).Bytes());
  return CXML_ElementNode::Parse(bytes.data(), bytes.size());
}

std::optional<std::wstring> CXMLProfStoreEx::GetValue(std::wstring_view section, std::wstring_view key,
                                                      std::string_view attribute) const {
  const std::wstring_view tag = section.substr(0, section.find(L'\\'));
  const std::wstring_view group = section.substr(std::min(tag.size() + 1, section.size()));
  const CXML_ElementNode* start = FindByTag(FindByTag(document_.get(), "Profstore"), WideToUtf8(tag));
  if (!group.empty())
    start = FindByText(start, group);
  if (!start || key.empty())
    return std::nullopt;
  const bool group_answers = !group.empty() && start->HasAttribute(attribute);
  return NonEmpty(group_answers ? GetXmlAttributeText(*start, attribute) : FindItemValue(start, key, attribute));
}
