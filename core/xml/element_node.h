#pragma once

#include <cstddef>
#include <memory>

#include "core/io/stream.h"
#include "core/text/wide_string.h"
#include "core/xml/attribute_list.h"

class CXML_ElementNode;

struct XmlElementDeleter {
  void operator()(CXML_ElementNode* element) const;
};

// Owns an element and everything under it.
using XmlElementPtr = std::unique_ptr<CXML_ElementNode, XmlElementDeleter>;

enum class XmlChildKind { None = 0, Element = 1, Content = 2 };

// A run of text between tags.
struct CXML_ContentNode {
  bool is_cdata = false;
  CQX_ArenaWideString text;
};

// An XML element, which owns its attributes and children. Names are UTF-8, values and text UTF-16. In every query an
// empty namespace prefix matches any. Operations that answer bool are false when memory is short.
class CXML_ElementNode : public CQX_Object {
 public:
  explicit CXML_ElementNode(IQX_Allocator* allocator = nullptr) : attributes_(allocator), children_(allocator) {}
  explicit CXML_ElementNode(CQX_ByteStringView qualified_name, IQX_Allocator* allocator = nullptr);
  ~CXML_ElementNode() { Clear(); }

  // Null when memory is short.
  static XmlElementPtr Create(CQX_ByteStringView qualified_name, IQX_Allocator* allocator = nullptr);
  // Destroys an element that lies in its own allocator's memory and has no parent.
  void DeleteThis();

  // Reads UTF-8 up to the end of the root element, skipping what it does not understand; see CXML_StreamParser. Null
  // when there is no root, a read fails or memory is short. `parsed_size` receives the offset at which reading stopped.
  static XmlElementPtr Parse(const void* data, size_t size, bool keep_white_space = false,
                             size_t* parsed_size = nullptr, IQX_Allocator* allocator = nullptr,
                             bool keep_references = false, bool collect_formatting = false);
  static XmlElementPtr Parse(IQX_FileRead* file, bool keep_white_space = false, size_t* parsed_size = nullptr,
                             IQX_Allocator* allocator = nullptr, bool keep_references = false,
                             bool collect_formatting = false);

  // Writes UTF-8 without a declaration. Unless `compact`, every tag ends with a line break inside it, where it cannot
  // become content. `raw_text` leaves text unescaped. False when memory is short or the writer fails.
  [[nodiscard]] bool Serialize(CQX_ByteString& out, bool raw_text = false, bool compact = false) const;
  [[nodiscard]] bool Serialize(IQX_FileWrite* writer, bool raw_text = false, bool compact = false) const;

  IQX_Allocator* GetAllocator() const { return children_.GetAllocator(); }
  CXML_ElementNode* GetParent() const { return parent_; }
  CQX_ByteStringView GetPrefix() const { return name_.prefix; }
  CQX_ByteStringView GetTagName() const { return name_.local; }
  void GetName(CQX_ByteString& out, bool qualified = false) const;
  bool SetName(CQX_ByteStringView prefix, CQX_ByteStringView name) { return name_.Set(prefix, name, GetAllocator()); }
  bool SetName(CQX_ByteStringView qualified_name);
  // Frees the name, the attributes and the children.
  void Clear();

  int ChildCount() const { return children_.GetSize(); }
  XmlChildKind ChildKind(int index) const;
  // Null when the child is missing or of the other kind.
  CXML_ElementNode* ChildElementAt(int index) const;
  const CXML_ContentNode* ChildContentAt(int index) const;
  // The `index`th child element of that name, or null.
  CXML_ElementNode* FindChildElement(CQX_ByteStringView space, CQX_ByteStringView tag, int index = 0) const;
  // Answers the child, now this element's; null when there is no child or no memory.
  CXML_ElementNode* AppendChildElement(XmlElementPtr child);
  bool AppendContent(CQX_WideStringView text, bool is_cdata = false);
  void DeleteChildren();

  const CXML_AttributeList& Attributes() const { return attributes_; }
  CXML_AttributeList& Attributes() { return attributes_; }
  bool HasAttribute(CQX_ByteStringView qualified_name) const { return FindAttribute(qualified_name) != nullptr; }
  // Empty when the attribute is absent.
  CQX_WideString GetAttrValue(CQX_ByteStringView qualified_name) const;
  // These are false, and leave the value alone, when the attribute is absent.
  bool GetAttributeText(CQX_ByteStringView qualified_name, CQX_WideString& value) const;
  bool GetAttributeText(CQX_ByteStringView space, CQX_ByteStringView name, CQX_WideString& value) const;
  bool GetAttributeInt(CQX_ByteStringView qualified_name, int* value) const;
  bool GetAttributeFloat(CQX_ByteStringView qualified_name, float* value) const;
  bool GetAttributeFloat(CQX_ByteStringView space, CQX_ByteStringView name, float* value) const;
  bool SetAttribute(CQX_ByteStringView qualified_name, CQX_WideStringView value);
  bool SetAttribute(CQX_ByteStringView qualified_name, int value);
  bool SetAttribute(CQX_ByteStringView qualified_name, float value);

 private:
  struct Child {
    // Null for content.
    CXML_ElementNode* element;
    CXML_ContentNode content;
  };

  const CQX_ArenaWideString* FindAttribute(CQX_ByteStringView qualified_name) const;

  CXML_ElementNode* parent_ = nullptr;
  XmlName name_;
  CXML_AttributeList attributes_;
  TypedArray<Child> children_;
};

inline void XmlElementDeleter::operator()(CXML_ElementNode* element) const {
  element->DeleteThis();
}
