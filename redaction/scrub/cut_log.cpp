/*
 * Remembers what was cut while pages are edited, and removes the traces from the document at the
 * end. The Note methods collect content identifiers, retired streams and patterns, and deleted
 * annotations. Scrub then finds which retired objects nothing uses any more and lets
 * StructureScrub clean the structure tree by these records. It deletes the objects last, because
 * the tree walk still looks at references to them.
 */
#include "redaction/scrub/cut_log.h"

#include <algorithm>
#include <vector>

#include "content/page/pattern/pattern.h"
#include "document/document.h"
#include "redaction/scrub/resource_use.h"

namespace redaction {
namespace {

// ISO 32000-1, 14.9.3 to 14.9.5: the entries that spell out what content says or shows.
void RemoveSubstituteTexts(VUZE_Dictionary& dict) {
  for (const char* key : {"ActualText", "Alt", "E"})
    dict.RemoveAt(key);
}

}  // namespace

// Finds the structure elements whose content was cut; they and their ancestors lose their substitute texts. It reads
// the dictionaries itself, and without a depth limit, because no element that it overlooked may keep a secret.
class CutLog::StructureScrub {
 public:
  StructureScrub(const CutLog& log, VUZE_IndirectObjectStore& store, const std::set<uint32_t>& unused)
      : log_(log), store_(store), unused_(unused) {}

  // Works in two passes. The climb to the ancestors waits until the whole tree has been walked,
  // because an element may gain a further parent late in the walk.
  void Run(VUZE_Dictionary& root) {
    Enter(root, nullptr, nullptr);
    while (!pending_.empty()) {
      const Visit visit = pending_.back();
      pending_.pop_back();
      VUZE_Object* kids = visit.element->GetElementValue("K");
      if (const VUZE_Array* array = ObjectCast<VUZE_Array>(kids)) {
        for (const VUZE_Object* kid : *array)
          VisitKid(kid->GetDirect(), visit);
      } else {
        VisitKid(kids, visit);
      }
    }
    while (!affected_.empty()) {
      VUZE_Dictionary* element = affected_.back();
      affected_.pop_back();
      RemoveSubstituteTexts(*element);
      // Taking the parents out as they are used ends the climb: an element with two cut kids is
      // listed twice, but the second time it has no parents left to add. A cycle of parents ends
      // the same way.
      std::ranges::copy(std::exchange(parents_[element], {}), std::back_inserter(affected_));
    }
  }

 private:
  struct Visit {
    VUZE_Dictionary* element;
    const VUZE_Dictionary* page;
  };

  // An element reached a second time gains a parent but is not queued again, so a tree with cycles
  // still comes to an end.
  void Enter(VUZE_Dictionary& element, VUZE_Dictionary* parent, const VUZE_Dictionary* page) {
    const auto [entry, is_new] = parents_.try_emplace(&element);
    if (parent)
      entry->second.push_back(parent);
    if (is_new)
      pending_.push_back({&element, page});
  }

  // A kid is a content number on the inherited page, a reference to marked content or to an
  // object, or another element. A cut in the first three marks the parent; an element is judged
  // later by its own kids.
  void VisitKid(VUZE_Object* kid, const Visit& parent) {
    VUZE_Dictionary* dict = ObjectCast<VUZE_Dictionary>(kid);
    const VUZE_Dictionary* page = dict && dict->GetDict("Pg") ? dict->GetDict("Pg") : parent.page;
    bool was_cut = false;
    if (!dict) {
      was_cut = ObjectCast<VUZE_Number>(kid) && WasCut(kid->GetInteger(), page);
    } else if (dict->KeyExist("MCID")) {
      was_cut = WasCut(dict->GetInteger("MCID"), dict->GetDict("Stm") ? dict->GetDict("Stm") : page);
      FollowReplacement(*dict, "Stm");
    } else if (const uint32_t number = dict->GetRefObjNum("Obj")) {
      was_cut = log_.retired_.contains(number) || log_.deleted_.contains(number);
      FollowReplacement(*dict, "Obj");
    } else {
      Enter(*dict, parent.element, page);
    }
    if (was_cut)
      affected_.push_back(parent.element);
  }

  // Where the tree does not say which content it means, any will do.
  bool WasCut(int32_t mcid, const VUZE_Dictionary* content) const {
    // With entries {3, A} and {3, B}, a search for {3, null} stops at {3, A} and counts as cut. A
    // search for {3, C} may stop at a neighbour, so both halves are compared.
    const auto found = log_.cut_content_.lower_bound({mcid, content});
    return found != log_.cut_content_.end() && found->first == mcid && (!content || found->second == content);
  }

  void FollowReplacement(VUZE_Dictionary& reference, const char* key) {
    const uint32_t number = reference.GetRefObjNum(key);
    // A successor of 0 leaves the reference as it is. During the walk unused_ holds numbers taken
    // from retired_, so at() finds its key.
    if (const uint32_t successor = unused_.contains(number) ? log_.retired_.at(number) : 0)
      reference.SetAtReference(key, store_, successor);
  }

  const CutLog& log_;
  VUZE_IndirectObjectStore& store_;
  const std::set<uint32_t>& unused_;
  std::map<VUZE_Dictionary*, std::vector<VUZE_Dictionary*>> parents_;
  std::vector<Visit> pending_;
  std::vector<VUZE_Dictionary*> affected_;
};

void CutLog::NoteCut(const VUZE_GraphicsObject& object, const VUZE_ContentHolder& holder, const VUZE_Dictionary& page) {
  if (object.color_state) {
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      const VUZE_Pattern* pattern = (*object.color_state)[target].value.GetPattern();
      // emplace keeps a successor that NoteReplacement has already stored under this number.
      if (pattern && pattern->object() && pattern->object()->IsIndirect())
        retired_.emplace(pattern->object()->GetObjNum(), 0);
    }
  }
  if (!object.marks())
    return;
  for (const std::shared_ptr<VUZE_ContentMarkItem>& item : object.marks()->items()) {
    VUZE_Dictionary* properties = ObjectCast<VUZE_Dictionary>(item->parameter());
    if (!properties)
      continue;
    RemoveSubstituteTexts(*properties);
    if (!properties->KeyExist("MCID"))
      continue;
    cut_content_.emplace(properties->GetInteger("MCID"), holder.dict());
    // Some writers number a form's content as if it were the page's.
    if (!holder.dict()->KeyExist("StructParents"))
      cut_content_.emplace(properties->GetInteger("MCID"), &page);
  }
}

void CutLog::NoteReplacement(const VUZE_Stream& old_stream, const VUZE_Stream* new_stream) {
  if (old_stream.IsIndirect())
    retired_[old_stream.GetObjNum()] = new_stream ? new_stream->GetObjNum() : 0;
}

void CutLog::NoteDeletion(const VUZE_Dictionary& annotation) {
  deleted_.insert(annotation.GetObjNum());
}

void CutLog::Scrub(VUZE_Document& document, ResourceUse& resources) const {
  // A retired object may still be listed, by the resources of another page or by the structure tree, and would then be
  // written although nothing draws it.
  std::set<uint32_t> unused;
  if (!retired_.empty()) {
    const std::unordered_set<uint32_t> used = resources.FindUsedObjects(document);
    for (const auto& [number, successor] : retired_) {
      if (!used.contains(number))
        unused.insert(number);
    }
  }
  if (VUZE_Dictionary* tree = document.GetRoot()->GetDict("StructTreeRoot"))
    StructureScrub(*this, document.GetStore(), unused).Run(*tree);

  // Deleted annotations join after the walk: FollowReplacement looks up an unused number in
  // retired_, where theirs may be missing, and at() would throw.
  unused.insert(deleted_.begin(), deleted_.end());
  for (const uint32_t number : unused)
    document.GetStore().DeleteIndirectObject(number);
}

}  // namespace redaction
