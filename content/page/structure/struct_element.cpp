/*
 * Reads the kids and attributes of structure elements and writes attributes back. Kids come from
 * the tree, which makes and owns the nodes, while the element caches the pointers. Attributes are
 * not cached: each lookup goes through the dictionaries anew.
 */
#include "content/page/structure/struct_element.h"

#include "content/page/structure/struct_tree_root.h"
#include "document/objects/objects.h"

namespace {

// The resolved objects of an entry that holds one object or an array of them; some may be null.
std::vector<VUZE_Object*> OneOrMany(VUZE_Object* entry) {
  std::vector<VUZE_Object*> objects;
  if (const auto* array = ObjectCast<VUZE_Array>(entry)) {
    for (const VUZE_Object* element : *array)
      objects.push_back(element->GetDirect());
  } else if (entry) {
    objects.push_back(entry);
  }
  return objects;
}

std::vector<VUZE_Dictionary*> AttributesOfOwner(VUZE_Object* entry, CQX_ByteStringView owner) {
  std::vector<VUZE_Dictionary*> found;
  for (const VUZE_Object* object : OneOrMany(entry)) {
    if (auto* attributes = ObjectCast<VUZE_Dictionary>(object); attributes && attributes->GetStringView("O") == owner)
      found.push_back(attributes);
  }
  return found;
}

}  // namespace

VUZE_StructElement* VUZE_StructTreeEntity::AsElement() {
  return GetType() == StructEntityType::Element ? static_cast<VUZE_StructElement*>(this) : nullptr;
}

// The list must be built only once: the tree refuses an object that already has a node, so a
// second pass would get null for the elements made by the first. Null kids stay in the list, so
// that its indices match the K entry.
const std::vector<VUZE_StructTreeEntity*>& VUZE_StructElement::LoadKids() {
  if (!kids_) {
    kids_.emplace();
    for (VUZE_Object* kid : OneOrMany(GetDict()->GetElementValue("K")))
      kids_->push_back(kid ? tree().CreateKid(*kid, *this) : nullptr);
  }
  return *kids_;
}

VUZE_Object* VUZE_StructElement::GetAttribute(CQX_ByteStringView owner, CQX_ByteStringView key, bool inherit,
                                              VUZE_Object* fallback) const {
  // The root has no parent and ends the walk, so its own attributes are not looked at.
  for (const VUZE_StructElement* element = this; element && element->parent();
       element = inherit ? element->parent() : nullptr) {
    // The element's own attributes go first, so they win over those of its classes.
    std::vector<VUZE_Object*> entries = {element->GetDict()->GetElementValue("A")};
    for (const VUZE_Object* name : OneOrMany(element->GetDict()->GetElementValue("C"))) {
      if (ObjectCast<VUZE_Name>(name))
        entries.push_back(tree().ClassMapLookup(name->GetStringView()));
    }
    for (VUZE_Object* entry : entries) {
      for (const VUZE_Dictionary* attributes : AttributesOfOwner(entry, owner)) {
        if (VUZE_Object* value = attributes->GetElementValue(key))
          return value;
      }
    }
  }
  return fallback;
}

void VUZE_StructElement::SetAttribute(CQX_ByteStringView owner, CQX_ByteStringView key,
                                      std::unique_ptr<VUZE_Object> value) {
  VUZE_Dictionary& dict = *GetDict();
  VUZE_Object* entry = dict.GetElementValue("A");
  // The first match is also the first of this owner that GetAttribute reads, so the new value
  // hides the same key in later ones.
  if (const std::vector<VUZE_Dictionary*> existing = AttributesOfOwner(entry, owner); !existing.empty()) {
    existing.front()->SetAt(key, std::move(value));
    return;
  }
  auto attributes = PDF_NewDictionary();
  attributes->SetAtName("O", owner);
  attributes->SetAt(key, std::move(value));
  if (!entry || (!entry->GetDict() && !entry->Is<VUZE_Array>())) {
    dict.SetAt("A", std::move(attributes));
    return;
  }
  // A single object becomes the first of a new array: a lone Layout object, with Table added,
  // turns into an array of Layout and Table.
  if (!entry->Is<VUZE_Array>()) {
    std::unique_ptr<VUZE_Object> only = dict.Exchange("A", PDF_NewArray());
    dict.GetArray("A")->Add(std::move(only));
  }
  dict.GetArray("A")->Add(std::move(attributes));
}
