#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "content/page/structure/struct_element.h"

class VUZE_Document;

// ISO 32000-2, 14.7.4.
struct StructNamespace {
  bool IsDefault() const { return dict == nullptr; }

  VUZE_Dictionary* dict = nullptr;
};

// The logical structure of a tagged document, read as it is walked. Each object yields one node, so a walk ends even
// where the file has a cycle. Edits go straight into the document, which must outlive the tree.
class VUZE_StructTreeRoot : public CQX_Object {
 public:
  // Null when the document has no tree and `create` is not set. With `namespaces_need_pdf2`, a document below version
  // 2.0 has only the default namespace.
  static std::unique_ptr<VUZE_StructTreeRoot> Open(VUZE_Document& document, bool create, bool namespaces_need_pdf2);

  int RootKidCount() { return root_->KidCount(); }
  // Null for a kid that is no element.
  VUZE_StructElement* RootKid(int index);

  // A null dictionary stands for the default namespace. With `add`, a new one is entered in the document.
  const StructNamespace* GetNamespace(VUZE_Dictionary* dict, bool add);
  VUZE_Object* ClassMapLookup(CQX_ByteStringView name) const;

 private:
  friend class VUZE_StructElement;

  VUZE_StructTreeRoot(VUZE_Document& document, VUZE_Dictionary& dict, bool allows_namespaces);

  // Null for an object that has its node already.
  template <class Node>
  Node* CreateNode(VUZE_Object& object, VUZE_Dictionary* page, VUZE_StructElement* parent);
  VUZE_StructTreeEntity* CreateKid(VUZE_Object& object, VUZE_StructElement& parent);
  VUZE_StructTreeEntity* FindOrCreateContent(VUZE_Object& object, int32_t mcid, const VUZE_Dictionary* content,
                                             VUZE_Dictionary* page, VUZE_StructElement& parent);
  const StructNamespace* EnterNamespace(VUZE_Dictionary* dict);

  VUZE_Document& document_;
  const bool allows_namespaces_;
  std::unordered_map<const VUZE_Object*, std::unique_ptr<VUZE_StructTreeEntity>> nodes_;
  // By the dictionary of the page or stream, and the identifier.
  std::map<std::pair<const VUZE_Dictionary*, int32_t>, VUZE_StructTreeEntity*> marked_content_;
  std::unordered_set<const VUZE_Dictionary*> referenced_objects_;
  std::unordered_map<const VUZE_Dictionary*, StructNamespace> namespaces_ = {{nullptr, {}}};
  VUZE_StructElement* root_ = nullptr;
};
