/*
 * Keeps a clip as a chain of path and text elements, linked from the innermost outwards, whose
 * tails can be shared between references. Append gives each new element the running counts and the
 * intersected box of the whole chain, so those queries look only at the innermost element. Edits
 * that reach further in, such as ClearTexts and Transform, build a new chain through Append and
 * then assign it.
 */
#include "content/page/state/clip_path.h"

#include <algorithm>
#include <cmath>

#include "content/page/objects/text_object.h"

namespace {

CQX_RectF ShapeBox(const VUZE_ClipPathData& element) {
  if (!element.IsText())
    return element.path ? element.path->GetBoundingBox() : CQX_RectF();
  CQX_RectF box = element.texts.front()->bbox;
  for (const auto& text : element.texts)
    box.Union(text->bbox);
  // Text boxes grow outwards to whole units: 1.2 to 3.4 becomes 1 to 4.
  return {std::floor(box.left), std::ceil(box.right), std::floor(box.bottom), std::ceil(box.top)};
}

}  // namespace

VUZE_ClipPathRef::VUZE_ClipPathRef() = default;
VUZE_ClipPathRef::VUZE_ClipPathRef(const VUZE_ClipPathRef&) = default;
VUZE_ClipPathRef& VUZE_ClipPathRef::operator=(const VUZE_ClipPathRef&) = default;

// A chain can be too long to be destroyed by recursion.
VUZE_ClipPathRef::~VUZE_ClipPathRef() {
  // Each pass detaches the next link before its old owner goes, so no element is destroyed with a
  // long tail attached. The loop stops at a shared element, which other references still need.
  while (innermost_ && !innermost_.IsShared())
    innermost_ = std::move(innermost_.GetWritable().outer.innermost_);
}

const VUZE_ClipPathData* VUZE_ClipPathRef::Get() const {
  return innermost_.Get();
}

std::vector<const VUZE_ClipPathData*> VUZE_ClipPathRef::Elements() const {
  std::vector<const VUZE_ClipPathData*> elements;
  for (const VUZE_ClipPathData* element = Get(); element; element = element->outer.Get())
    elements.push_back(element);
  std::ranges::reverse(elements);
  return elements;
}

size_t VUZE_ClipPathRef::PathCount() const {
  return innermost_ ? innermost_->path_count : 0;
}

size_t VUZE_ClipPathRef::TextCount() const {
  return innermost_ ? innermost_->text_count : 0;
}

CQX_RectF VUZE_ClipPathRef::ComputeBox() const {
  return innermost_ ? innermost_->box : CQX_RectF();
}

void VUZE_ClipPathRef::Append(VUZE_ClipPathData element) {
  // The link, depth and counts all come from the current innermost element, so they must be set
  // before Emplace replaces it.
  element.outer = *this;
  element.depth = innermost_ ? innermost_->depth + 1 : 1;
  element.path_count = static_cast<uint32_t>(PathCount() + (element.IsText() ? 0 : 1));
  element.text_count = static_cast<uint32_t>(TextCount() + element.texts.size());
  element.box = ShapeBox(element);
  if (innermost_)
    element.box.Intersect(innermost_->box);
  innermost_.Emplace(std::move(element));
}

void VUZE_ClipPathRef::AppendPath(VUZE_PathRef path, FillType fill_type, bool auto_merge) {
  VUZE_ClipPathData element;
  element.path = std::move(path);
  element.fill_type = fill_type;
  // A rectangle that contains the new path's box adds nothing to the clip and is dropped: 0 to 100
  // on both axes gives way to a path within 10 to 20. Only the innermost element is tested.
  if (auto_merge && innermost_ && innermost_->path && innermost_->path->IsRect() &&
      ShapeBox(*innermost_).Contains(ShapeBox(element)))
    *this = innermost_->outer;
  Append(std::move(element));
}

bool VUZE_ClipPathRef::AppendTexts(ClipTextGroup texts) {
  // A group over the limit is refused whole and the chain stays as it was; an empty group succeeds
  // without adding an element.
  if (TextCount() + texts.size() > kMaxTextEntries)
    return false;
  VUZE_ClipPathData element;
  element.texts = std::move(texts);
  if (element.IsText())
    Append(std::move(element));
  return true;
}

void VUZE_ClipPathRef::ClearTexts() {
  if (TextCount() == 0)
    return;
  // Counts and boxes accumulate along the chain, so removing a text means rebuilding them from the
  // paths alone.
  VUZE_ClipPathRef paths;
  for (const VUZE_ClipPathData* element : Elements()) {
    if (!element->IsText())
      paths.AppendPath(element->path, element->fill_type);
  }
  *this = paths;
}

void VUZE_ClipPathRef::Transform(const CQX_AffineMatrix& matrix) {
  VUZE_ClipPathRef moved;
  for (const VUZE_ClipPathData* original : Elements()) {
    // Works on a copy, with its own path and cloned texts, because other references may share the
    // originals. Append then replaces the copied outer link and computes the box from the moved
    // shapes.
    VUZE_ClipPathData element = *original;
    if (element.path)
      element.path.GetWritable().Transform(&matrix);
    for (auto& text : element.texts) {
      std::unique_ptr<VUZE_TextObject> copy = CloneKind(*text);
      copy->Transform(matrix);
      text = std::move(copy);
    }
    moved.Append(std::move(element));
  }
  *this = moved;
}
