#include "baselib/xml/element_access.h"

std::wstring GetXmlAttributeText(const CXML_ElementNode& element, std::string_view prefix, std::string_view name) {
  const CQX_ArenaWideString* value = element.Attributes().Lookup(prefix, name);
  return value ? std::wstring(value->AsView()) : std::wstring();
}

std::vector<const CXML_ElementNode*> ChildElements(const CXML_ElementNode* parent) {
  std::vector<const CXML_ElementNode*> children;
  for (int i = 0; parent && i < parent->ChildCount(); ++i) {
    if (const CXML_ElementNode* child = parent->ChildElementAt(i))
      children.push_back(child);
  }
  return children;
}

const CXML_ElementNode* FirstChildNamed(const CXML_ElementNode* parent, std::string_view tag) {
  return parent ? parent->FindChildElement({}, tag) : nullptr;
}

XmlElementPtr MakeElement(std::string_view tag) {
  XmlElementPtr element = CXML_ElementNode::Create(tag);
  if (!element)
    throw std::bad_alloc();
  return element;
}

CXML_ElementNode& FindOrAppendChild(CXML_ElementNode& parent, std::string_view tag) {
  CXML_ElementNode* child = parent.FindChildElement({}, tag);
  return child ? *child : AppendChild(parent, tag);
}

CXML_ElementNode& AppendChild(CXML_ElementNode& parent, std::string_view tag) {
  CXML_ElementNode* child = parent.AppendChildElement(MakeElement(tag));
  if (!child)
    throw std::bad_alloc();
  return *child;
}
