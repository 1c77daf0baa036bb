#include <unordered_set>
#include <vector>

#include "document/document.h"

namespace {

// Works through lists rather than by recursion: nodes and forms can nest as deeply as the file likes.
class ResourceCollector {
 public:
  ResourceCollector(VUZE_Document& document, CQX_ByteStringView category) : document_(document), category_(category) {}

  void AddNode(const VUZE_Dictionary* node) {
    if (node && seen_nodes_.insert(node).second)
      nodes_.push_back(node);
  }

  void AddResources(const VUZE_Dictionary* resources) {
    if (resources && seen_resources_.insert(resources).second)
      resources_.push_back(resources);
  }

  std::vector<VUZE_Object*> Collect() {
    for (size_t i = 0; i < nodes_.size(); ++i)
      CollectNodeResources(*nodes_[i]);
    for (size_t i = 0; i < resources_.size(); ++i)
      CollectResourceDict(*resources_[i]);
    return std::move(found_);
  }

 private:
  template <class Visitor>
  static void ForEachValue(const VUZE_Dictionary* dictionary, Visitor visit) {
    if (!dictionary)
      return;
    for (const auto& entry : *dictionary)
      visit(*entry.value);
  }

  template <class Visitor>
  static void ForEachDictionary(const VUZE_Array* array, Visitor visit) {
    for (size_t i = 0; array && i < array->size(); ++i) {
      if (const VUZE_Dictionary* dictionary = array->GetDictAt(i))
        visit(*dictionary);
    }
  }

  void CollectNodeResources(const VUZE_Dictionary& node) {
    AddResources(node.GetDict("Resources"));
    ForEachDictionary(node.GetArray("Kids"), [this](const VUZE_Dictionary& kid) { AddNode(&kid); });
    ForEachDictionary(node.GetArray("Annots"), [this](const VUZE_Dictionary& annot) { CollectAnnotResources(annot); });
  }

  void CollectAnnotResources(const VUZE_Dictionary& annotation) {
    const auto add_appearance = [this](const VUZE_Object& value) {
      if (const auto* stream = ObjectCast<VUZE_Stream>(value.GetDirect()))
        AddNode(stream->GetDict());
    };
    ForEachValue(annotation.GetDict("AP"), [&](const VUZE_Object& value) {
      add_appearance(value);
      ForEachValue(ObjectCast<VUZE_Dictionary>(value.GetDirect()), add_appearance);
    });
  }

  void AddResourcesOf(const VUZE_Stream* stream) {
    if (stream)
      AddResources(stream->GetDict()->GetDict("Resources"));
  }

  void CollectResourceDict(const VUZE_Dictionary& resources) {
    ForEachValue(resources.GetDict(category_), [this](const VUZE_Object& value) {
      VUZE_Object* resource = value.GetDirect();
      if (resource && seen_found_.insert(resource).second)
        found_.push_back(resource);
    });
    ForEachValue(resources.GetDict("XObject"),
                 [this](const VUZE_Object& value) { AddResourcesOf(document_.GetFormXObject(&value)); });
    ForEachValue(resources.GetDict("Pattern"),
                 [this](const VUZE_Object& value) { AddResourcesOf(ObjectCast<VUZE_Stream>(value.GetDirect())); });
    ForEachValue(resources.GetDict("ExtGState"), [this](const VUZE_Object& value) {
      const VUZE_Dictionary* soft_mask = value.GetDict() ? value.GetDict()->GetDict("SMask") : nullptr;
      if (soft_mask)
        AddResourcesOf(soft_mask->GetStream("G"));
    });
  }

  VUZE_Document& document_;
  const CQX_ByteStringView category_;
  std::vector<const VUZE_Dictionary*> nodes_;
  std::vector<const VUZE_Dictionary*> resources_;
  std::vector<VUZE_Object*> found_;
  std::unordered_set<const VUZE_Object*> seen_nodes_;
  std::unordered_set<const VUZE_Object*> seen_resources_;
  std::unordered_set<const VUZE_Object*> seen_found_;
};

}  // namespace

std::vector<VUZE_Object*> VUZE_Document::CollectResources(CQX_ByteStringView category, bool include_form_resources) {
  if (!root_)
    return {};
  ResourceCollector collector(*this, category);
  collector.AddNode(root_->GetDict("Pages"));
  const VUZE_Dictionary* form = include_form_resources ? root_->GetDict("AcroForm") : nullptr;
  if (form)
    collector.AddResources(form->GetDict("DR"));
  return collector.Collect();
}
