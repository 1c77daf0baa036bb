#include "core/xml/element_node.h"

namespace {

struct SplitName {
  explicit SplitName(CQX_ByteStringView qualified) { QxSplitQualifiedName(qualified, prefix, local); }

  CQX_ByteStringView prefix;
  CQX_ByteStringView local;
};

}  // namespace

CXML_ElementNode::CXML_ElementNode(CQX_ByteStringView qualified_name, IQX_Allocator* allocator)
    : CXML_ElementNode(allocator) {
  SetName(qualified_name);
}

XmlElementPtr CXML_ElementNode::Create(CQX_ByteStringView qualified_name, IQX_Allocator* allocator) {
  XmlElementPtr element(QxNewWithAllocator<CXML_ElementNode>(allocator, allocator));
  return element && element->SetName(qualified_name) ? std::move(element) : nullptr;
}

void CXML_ElementNode::DeleteThis() {
  QxDeleteWithAllocator(this, GetAllocator());
}

void CXML_ElementNode::GetName(CQX_ByteString& out, bool qualified) const {
  out = qualified && !GetPrefix().empty() ? CQX_ByteString(GetPrefix(), ":") + GetTagName()
                                          : CQX_ByteString(GetTagName());
}

bool CXML_ElementNode::SetName(CQX_ByteStringView qualified_name) {
  const SplitName name(qualified_name);
  return SetName(name.prefix, name.local);
}

void CXML_ElementNode::Clear() {
  name_.Empty(GetAllocator());
  attributes_.RemoveAll();
  DeleteChildren();
}

XmlChildKind CXML_ElementNode::ChildKind(int index) const {
  if (ChildElementAt(index))
    return XmlChildKind::Element;
  return ChildContentAt(index) ? XmlChildKind::Content : XmlChildKind::None;
}

CXML_ElementNode* CXML_ElementNode::ChildElementAt(int index) const {
  const Child* child = children_.ElementAddress(index);
  return child ? child->element : nullptr;
}

const CXML_ContentNode* CXML_ElementNode::ChildContentAt(int index) const {
  const Child* child = children_.ElementAddress(index);
  return child && !child->element ? &child->content : nullptr;
}

CXML_ElementNode* CXML_ElementNode::FindChildElement(CQX_ByteStringView space, CQX_ByteStringView tag,
                                                     int index) const {
  int matches = 0;
  for (const Child& child : children_) {
    if (child.element && child.element->name_.Matches(space, tag) && matches++ == index)
      return child.element;
  }
  return nullptr;
}

CXML_ElementNode* CXML_ElementNode::AppendChildElement(XmlElementPtr child) {
  if (!child || !children_.Add({child.get(), {}}))
    return nullptr;
  child->parent_ = this;
  return child.release();
}

bool CXML_ElementNode::AppendContent(CQX_WideStringView text, bool is_cdata) {
  CXML_ContentNode content{is_cdata, {}};
  if (content.text.Set(text, GetAllocator()) && children_.Add({nullptr, content}))
    return true;
  content.text.Empty(GetAllocator());
  return false;
}

void CXML_ElementNode::DeleteChildren() {
  for (Child& child : children_) {
    if (child.element)
      child.element->DeleteThis();
    child.content.text.Empty(GetAllocator());
  }
  children_.RemoveAll();
}

CQX_WideString CXML_ElementNode::GetAttrValue(CQX_ByteStringView qualified_name) const {
  CQX_WideString value;
  GetAttributeText(qualified_name, value);
  return value;
}

bool CXML_ElementNode::GetAttributeText(CQX_ByteStringView qualified_name, CQX_WideString& value) const {
  const SplitName name(qualified_name);
  return GetAttributeText(name.prefix, name.local, value);
}

bool CXML_ElementNode::GetAttributeText(CQX_ByteStringView space, CQX_ByteStringView name,
                                        CQX_WideString& value) const {
  const CQX_ArenaWideString* text = attributes_.Lookup(space, name);
  if (text)
    value = text->AsView();
  return text != nullptr;
}

bool CXML_ElementNode::GetAttributeInt(CQX_ByteStringView qualified_name, int* value) const {
  const CQX_ArenaWideString* text = FindAttribute(qualified_name);
  if (text)
    *value = text->AsView().ToInteger();
  return text != nullptr;
}

bool CXML_ElementNode::GetAttributeFloat(CQX_ByteStringView qualified_name, float* value) const {
  const SplitName name(qualified_name);
  return GetAttributeFloat(name.prefix, name.local, value);
}

bool CXML_ElementNode::GetAttributeFloat(CQX_ByteStringView space, CQX_ByteStringView name, float* value) const {
  const CQX_ArenaWideString* text = attributes_.Lookup(space, name);
  if (text)
    *value = text->AsView().ToFloat();
  return text != nullptr;
}

bool CXML_ElementNode::SetAttribute(CQX_ByteStringView qualified_name, CQX_WideStringView value) {
  const SplitName name(qualified_name);
  return attributes_.SetAt(name.prefix, name.local, value);
}

bool CXML_ElementNode::SetAttribute(CQX_ByteStringView qualified_name, int value) {
  const CQX_WideString text = CQX_ByteString::FromInteger(value).DecodeUTF8();
  return !text.IsEmpty() && SetAttribute(qualified_name, text);
}

bool CXML_ElementNode::SetAttribute(CQX_ByteStringView qualified_name, float value) {
  const CQX_WideString text = CQX_ByteString::FromFloat(value).DecodeUTF8();
  return !text.IsEmpty() && SetAttribute(qualified_name, text);
}

const CQX_ArenaWideString* CXML_ElementNode::FindAttribute(CQX_ByteStringView qualified_name) const {
  const SplitName name(qualified_name);
  return attributes_.Lookup(name.prefix, name.local);
}
