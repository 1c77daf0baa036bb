/*
 * Holds the objects and resources of a page or form and drives the parse that fills them.
 * BeginParse creates a loader, ContinueParse runs it as often as needed, and the loader is dropped
 * once the state is no longer Parsing. ClearObjects returns the holder to NotParsed, so that a new
 * parse can begin.
 */
#include "content/page/content_holder.h"

#include <algorithm>
#include <new>

#include "content/page/parser/content_loader.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"

void ContentFlags::Merge(const ContentFlags& nested) {
  uses_blend_mode |= nested.uses_blend_mode;
  has_transparency |= nested.has_transparency;
  uses_overprint |= nested.uses_overprint;
  // Takes the larger value, so the result depends on the order of the QxBlendMode enumerators.
  highest_blend_mode = std::max(highest_blend_mode, nested.highest_blend_mode);
}

VUZE_ContentHolder::VUZE_ContentHolder() = default;
VUZE_ContentHolder::~VUZE_ContentHolder() = default;

VUZE_Object* VUZE_ContentHolder::LookupInherited(VUZE_Dictionary* dict, CQX_ByteStringView key) {
  constexpr int kMaxAncestors = 999;
  // The limit ends the walk when Parent links form a loop; at most 1000 dictionaries are looked
  // at.
  for (int level = 0; dict && level <= kMaxAncestors; ++level, dict = dict->GetDict("Parent")) {
    VUZE_Object* value = dict->GetElementValue(key);
    // An explicit null counts as absent, so the search goes on to the parent.
    if (value && !value->Is<VUZE_Null>())
      return value;
  }
  return nullptr;
}

void VUZE_ContentHolder::SetResources(VUZE_Dictionary& indirect_resources) {
  // The objects point into the old dictionary, which the replacement would destroy if it were direct.
  if (auto* old = ObjectCast<VUZE_Dictionary>(dict_->GetElement("Resources")))
    document_->GetStore().MakeIndirect(*old);
  dict_->SetAt("Resources", indirect_resources, document_->GetStore());
  resources_ = dict_->GetDict("Resources");
  // For a page both pointers mean the same dictionary and must change together; a form keeps those
  // of its page.
  if (!form_stream_)
    page_resources_ = resources_;
}

void VUZE_ContentHolder::LoadTransparencyGroup() {
  const VUZE_Dictionary* group = dict_->GetDict("Group");
  if (!group || group->GetStringView("S") != "Transparency")
    return;
  group_.is_group = true;
  // The flags are only ever added to, so one that was set before the call survives a group that
  // lacks it.
  group_.isolated |= group->GetInteger("I") != 0;
  group_.knockout |= group->GetInteger("K") != 0;
  group_.color_space = document_->GetColorSpace(group->GetElementValue("CS"), resources_);
}

VUZE_GraphicsObject* VUZE_ContentHolder::NextObject(ObjectPosition& position) const {
  // The position moves on before the object is handed out, so the caller may remove that object
  // and still continue.
  return position ? std::exchange(position, PageObjectList::Next(position)) : nullptr;
}

VUZE_GraphicsObject* VUZE_ContentHolder::PrevObject(ObjectPosition& position) const {
  return position ? std::exchange(position, PageObjectList::Previous(position)) : nullptr;
}

void VUZE_ContentHolder::ClearObjects() {
  loader_.reset();
  objects_.Clear();
  parse_state_ = ParseState::NotParsed;
  content_flags = {};
  issues = {};
}

bool VUZE_ContentHolder::FindsNoName() const {
  constexpr int kTilingPattern = 1;
  return form_stream_ && dict_->GetInteger("PatternType") == kTilingPattern && !dict_->GetDict("Resources");
}

CQX_RectF VUZE_ContentHolder::ComputeBBox() const {
  // Starts without a box, because a union with a zero rectangle would always take in the origin:
  // an object from (100, 100) to (200, 200) would give a box from (0, 0).
  std::optional<CQX_RectF> box;
  for (const VUZE_GraphicsObject& object : objects_) {
    if (object.type() == PageObjectType::Empty)
      continue;
    if (box)
      box->Union(object.bbox);
    else
      box = object.bbox;
  }
  return box.value_or(CQX_RectF());
}

void VUZE_ContentHolder::BeginParse(bool clear_first, const std::function<void(VUZE_ContentLoader&)>& start) {
  // A failed parse is always cleared and tried again. One that is under way or done is left alone
  // unless clear_first is set.
  if (clear_first || parse_state_ == ParseState::Failed)
    ClearObjects();
  if (parse_state_ != ParseState::NotParsed)
    return;
  used_names_.clear();
  try {
    auto loader = std::make_unique<VUZE_ContentLoader>();
    start(*loader);
    // The loader is stored only after it has started. If memory runs out before that, loader_
    // stays null and ContinueParse does nothing.
    loader_ = std::move(loader);
    parse_state_ = ParseState::Parsing;
  } catch (const std::bad_alloc&) {
    parse_state_ = ParseState::Failed;
  }
}

void VUZE_ContentHolder::ContinueParse(IQX_Pause* pause) {
  if (!loader_)
    return;
  parse_state_ = loader_->Continue(pause);
  if (parse_state_ != ParseState::Parsing)
    loader_.reset();
}

void VUZE_ContentHolder::RecordName(CQX_ByteStringView name) {
  // Looks the name up as a view first, so a string is built only for a new name.
  if (!used_names_.contains(name))
    used_names_.emplace(name);
}
