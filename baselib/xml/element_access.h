#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/xml/element_node.h"

// Empty when the element has no such attribute. An empty prefix matches any.
std::wstring GetXmlAttributeText(const CXML_ElementNode& element, std::string_view prefix, std::string_view name);
inline std::wstring GetXmlAttributeText(const CXML_ElementNode& element, std::string_view name) {
  return GetXmlAttributeText(element, {}, name);
}

// These two take a null parent, so that a path can be followed without a test at each step.
std::vector<const CXML_ElementNode*> ChildElements(const CXML_ElementNode* parent);
const CXML_ElementNode* FirstChildNamed(const CXML_ElementNode* parent, std::string_view tag);

// The rest throw std::bad_alloc when memory is short, as the standard containers do.
XmlElementPtr MakeElement(std::string_view tag);
// The first child of that tag, appended when there is none.
CXML_ElementNode& FindOrAppendChild(CXML_ElementNode& parent, std::string_view tag);
CXML_ElementNode& AppendChild(CXML_ElementNode& parent, std::string_view tag);

template <class Value>
void SetXmlAttribute(CXML_ElementNode& element, std::string_view name, const Value& value) {
  if (!element.SetAttribute(name, value))
    throw std::bad_alloc();
}
