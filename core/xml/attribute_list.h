#pragma once

#include "core/containers/typed_array.h"
#include "core/text/arena_string.h"

// Splits at the first colon. Without one the name is the whole text and `prefix` is left alone.
void QxSplitQualifiedName(CQX_ByteStringView qualified, CQX_ByteStringView& prefix, CQX_ByteStringView& name);

// The name of an element or attribute, in its tree's allocator.
struct XmlName {
  bool Set(CQX_ByteStringView new_prefix, CQX_ByteStringView new_local, IQX_Allocator* allocator);
  void Empty(IQX_Allocator* allocator);
  // An empty `space` matches any prefix.
  bool Matches(CQX_ByteStringView space, CQX_ByteStringView name) const {
    return local.AsView() == name && (space.empty() || prefix.AsView() == space);
  }

  CQX_ArenaByteString prefix;
  CQX_ArenaByteString local;
};

struct XmlAttribute {
  XmlName name;
  CQX_ArenaWideString value;
};

// An element's attributes, in the order in which they were first set.
class CXML_AttributeList {
 public:
  explicit CXML_AttributeList(IQX_Allocator* allocator) : records_(allocator) {}
  ~CXML_AttributeList() { RemoveAll(); }
  CXML_AttributeList(const CXML_AttributeList&) = delete;
  CXML_AttributeList& operator=(const CXML_AttributeList&) = delete;

  int GetSize() const { return records_.GetSize(); }
  const XmlAttribute& GetAt(int index) const { return records_[index]; }
  const XmlAttribute* begin() const { return records_.begin(); }
  const XmlAttribute* end() const { return records_.end(); }

  // Both take the first attribute whose name matches. Lookup answers null when there is none, SetAt false when memory
  // is short.
  const CQX_ArenaWideString* Lookup(CQX_ByteStringView space, CQX_ByteStringView name) const;
  bool SetAt(CQX_ByteStringView space, CQX_ByteStringView name, CQX_WideStringView value);
  void RemoveAll();

 private:
  int IndexOf(CQX_ByteStringView space, CQX_ByteStringView name) const;
  void Free(XmlAttribute& record);

  TypedArray<XmlAttribute> records_;
};
