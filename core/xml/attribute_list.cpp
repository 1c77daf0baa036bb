#include "core/xml/attribute_list.h"

#include <algorithm>

void QxSplitQualifiedName(CQX_ByteStringView qualified, CQX_ByteStringView& prefix, CQX_ByteStringView& name) {
  const size_t colon = qualified.find(':');
  name = qualified;
  if (colon == qualified.npos)
    return;
  prefix = qualified.substr(0, colon);
  name = qualified.substr(colon + 1);
}

bool XmlName::Set(CQX_ByteStringView new_prefix, CQX_ByteStringView new_local, IQX_Allocator* allocator) {
  XmlName name;
  const bool copied = name.prefix.Set(new_prefix, allocator) && name.local.Set(new_local, allocator);
  if (copied)
    std::swap(*this, name);
  name.Empty(allocator);
  return copied;
}

void XmlName::Empty(IQX_Allocator* allocator) {
  prefix.Empty(allocator);
  local.Empty(allocator);
}

const CQX_ArenaWideString* CXML_AttributeList::Lookup(CQX_ByteStringView space, CQX_ByteStringView name) const {
  const XmlAttribute* record = records_.ElementAddress(IndexOf(space, name));
  return record ? &record->value : nullptr;
}

bool CXML_AttributeList::SetAt(CQX_ByteStringView space, CQX_ByteStringView name, CQX_WideStringView value) {
  IQX_Allocator* allocator = records_.GetAllocator();
  if (XmlAttribute* existing = records_.ElementAddress(IndexOf(space, name)))
    return existing->value.Set(value, allocator);
  XmlAttribute record;
  if (record.name.Set(space, name, allocator) && record.value.Set(value, allocator) && records_.Add(record))
    return true;
  Free(record);
  return false;
}

void CXML_AttributeList::RemoveAll() {
  for (XmlAttribute& record : records_)
    Free(record);
  records_.RemoveAll();
}

// The size when no attribute matches.
int CXML_AttributeList::IndexOf(CQX_ByteStringView space, CQX_ByteStringView name) const {
  const auto matches = [&](const XmlAttribute& record) { return record.name.Matches(space, name); };
  return static_cast<int>(std::find_if(begin(), end(), matches) - begin());
}

void CXML_AttributeList::Free(XmlAttribute& record) {
  record.name.Empty(records_.GetAllocator());
  record.value.Empty(records_.GetAllocator());
}
