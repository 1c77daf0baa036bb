/*
 * Opens a document's structure tree and makes its nodes on demand. An element passes the entries
 * of its K to CreateKid, which picks the type of node from the entry. nodes_ owns the nodes by
 * object and lets an object have only one, so a tree that loops back on itself still ends.
 * marked_content_ finds content by its stream or page and its number, and namespaces_ holds the
 * namespaces entered so far.
 */
#include "content/page/structure/struct_tree_root.h"

#include "document/document.h"

namespace {

constexpr int kFirstVersionWithNamespaces = 20;

// A dictionary without a Type passes, but it must be an indirect object with a string as its NS.
bool IsNamespace(const VUZE_Dictionary& dict) {
  return dict.IsIndirect() && dict.GetStringOr("Type", "Namespace") == "Namespace" &&
         ObjectCast<VUZE_String>(dict.GetElementValue("NS"));
}

}  // namespace

template <class Node>
Node* VUZE_StructTreeRoot::CreateNode(VUZE_Object& object, VUZE_Dictionary* page, VUZE_StructElement* parent) {
  // The lookup makes an empty slot for a new object; a filled one means that the object was met
  // before.
  std::unique_ptr<VUZE_StructTreeEntity>& node = nodes_[&object];
  if (node)
    return nullptr;
  node = std::make_unique<Node>(VUZE_StructTreeEntity::Position{*this, object, page, parent});
  return static_cast<Node*>(node.get());
}

std::unique_ptr<VUZE_StructTreeRoot> VUZE_StructTreeRoot::Open(VUZE_Document& document, bool create,
                                                               bool namespaces_need_pdf2) {
  VUZE_Dictionary* catalog = document.GetRoot();
  VUZE_Dictionary* dict = catalog ? catalog->GetDict("StructTreeRoot") : nullptr;
  if (!dict) {
    if (!catalog || !create)
      return nullptr;
    dict = document.GetStore().Adopt(PDF_NewDictionary());
    dict->SetAtName("Type", "StructTreeRoot");
    catalog->SetAt("StructTreeRoot", *dict, document.GetStore());
  }
  const bool allows_namespaces = !namespaces_need_pdf2 || document.GetFileVersion() >= kFirstVersionWithNamespaces;
  return std::unique_ptr<VUZE_StructTreeRoot>(new VUZE_StructTreeRoot(document, *dict, allows_namespaces));
}

VUZE_StructTreeRoot::VUZE_StructTreeRoot(VUZE_Document& document, VUZE_Dictionary& dict, bool allows_namespaces)
    : document_(document), allows_namespaces_(allows_namespaces) {
  // The null parent marks the root, and GetAttribute stops there.
  root_ = CreateNode<VUZE_StructElement>(dict, nullptr, nullptr);
  const VUZE_Array* listed = dict.GetArray("Namespaces");
  for (size_t i = 0; listed && i < listed->size(); ++i)
    EnterNamespace(listed->GetDictAt(i));
}

VUZE_StructElement* VUZE_StructTreeRoot::RootKid(int index) {
  VUZE_StructTreeEntity* kid = root_->Kid(index);
  return kid ? kid->AsElement() : nullptr;
}

VUZE_StructTreeEntity* VUZE_StructTreeRoot::CreateKid(VUZE_Object& object, VUZE_StructElement& parent) {
  const VUZE_Dictionary* dict = object.AsDictionary();
  // A dictionary without a Type counts as an element. A non-dictionary gets an empty type, so the
  // first branch can rely on dict.
  const CQX_ByteString type = dict ? dict->GetStringOr("Type", "StructElem") : CQX_ByteString();
  if (type == "StructElem")
    return CreateNode<VUZE_StructElement>(object, dict->GetDict("Pg"), &parent);
  // Only elements have content.
  if (&parent == root_)
    return nullptr;
  if (object.Is<VUZE_Number>())
    return FindOrCreateContent(object, object.GetInteger(), parent.page(), parent.page(), parent);

  VUZE_Dictionary* page = dict && dict->GetDict("Pg") ? dict->GetDict("Pg") : parent.page();
  if (type == "MCR") {
    // The number counts within one content stream: MCID 0 in a Stm and MCID 0 on the page are
    // different content.
    const VUZE_Dictionary* stream = dict->GetDict("Stm");
    return FindOrCreateContent(object, dict->GetInteger("MCID"), stream ? stream : page, page, parent);
  }
  // The insertion fails for an object referenced before, so only the first reference gets a node.
  if (type == "OBJR" && referenced_objects_.insert(dict->GetDict("Obj")).second)
    return CreateNode<VUZE_ObjectReference>(object, page, &parent);
  return nullptr;
}

VUZE_StructTreeEntity* VUZE_StructTreeRoot::FindOrCreateContent(VUZE_Object& object, int32_t mcid,
                                                                const VUZE_Dictionary* content, VUZE_Dictionary* page,
                                                                VUZE_StructElement& parent) {
  if (mcid < 0)
    return nullptr;
  // A second kid with the same content and number gets the first one's node, whose parent stays
  // the first element.
  VUZE_StructTreeEntity*& node = marked_content_[{content, mcid}];
  if (!node)
    node = CreateNode<VUZE_MarkContentReference>(object, page, &parent);
  return node;
}

const StructNamespace* VUZE_StructTreeRoot::EnterNamespace(VUZE_Dictionary* dict) {
  if (!allows_namespaces_ || !dict || !IsNamespace(*dict))
    return nullptr;
  return &namespaces_.try_emplace(dict, StructNamespace{dict}).first->second;
}

const StructNamespace* VUZE_StructTreeRoot::GetNamespace(VUZE_Dictionary* dict, bool add) {
  // The constructor has entered the valid namespaces already listed, so one that is unknown here
  // can be added without listing it twice.
  if (const auto known = namespaces_.find(dict); known != namespaces_.end())
    return &known->second;
  const StructNamespace* added = add ? EnterNamespace(dict) : nullptr;
  if (added) {
    VUZE_Dictionary& root = *root_->GetDict();
    VUZE_Array* listed = root.GetArray("Namespaces");
    (listed ? listed : root.SetAt("Namespaces", PDF_NewArray()))->Add(*dict, document_.GetStore());
  }
  return added;
}

// Null without a ClassMap; GetAttribute then finds no attributes for the class.
VUZE_Object* VUZE_StructTreeRoot::ClassMapLookup(CQX_ByteStringView name) const {
  const VUZE_Dictionary* classes = root_->GetDict()->GetDict("ClassMap");
  return classes ? classes->GetElementValue(name) : nullptr;
}
