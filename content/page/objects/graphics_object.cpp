/*
 * Does the work that depends on an object's kind: VisitKind turns type() into a cast to the right
 * class, and deletion, Transform and CopyFrom go through it. Copying has two halves, CopyKindData
 * for what one kind holds and CopyCommonData for the rest. Clone joins Create and CopyFrom, so the
 * clone is a fresh object that lies in no list.
 */
#include "content/page/objects/graphics_object.h"

#include <type_traits>

#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/objects/text_object.h"

namespace {

// Calls `visit` with the object as its own kind.
template <class Object, class Visit>
decltype(auto) VisitKind(Object& object, Visit&& visit) {
  switch (object.type()) {
    case PageObjectType::Text:
      return visit(static_cast<VUZE_TextObject&>(object));
    case PageObjectType::Path:
      return visit(static_cast<VUZE_PathObject&>(object));
    case PageObjectType::Image:
      return visit(static_cast<VUZE_ImageObject&>(object));
    case PageObjectType::Shading:
      return visit(static_cast<VUZE_ShadingObject&>(object));
    case PageObjectType::Form:
      return visit(static_cast<VUZE_FormObject&>(object));
    case PageObjectType::Empty:
      break;
  }
  // Empty ends here, and so would a value outside the enumeration, such as 6.
  return visit(static_cast<VUZE_EmptyObject&>(object));
}

}  // namespace

void VUZE_GraphicsObject::operator delete(VUZE_GraphicsObject* object, std::destroying_delete_t) {
  VisitKind(*object, [](auto& kind) {
    using Kind = std::remove_reference_t<decltype(kind)>;
    Kind* const block = &kind;
    // A destroying delete gets the object still alive, so type() could be read above; the
    // destructor and the release of the memory are both left to this function, in this order.
    block->~Kind();
    Kind::operator delete(static_cast<void*>(block));
  });
}

void VUZE_GraphicsObject::Transform(const CQX_AffineMatrix& transform) {
  // Each kind has to declare a Transform of its own: without one, this call would find the base's
  // and recurse without end.
  VisitKind(*this, [&transform](auto& kind) { kind.Transform(transform); });
}

std::unique_ptr<VUZE_GraphicsObject> VUZE_GraphicsObject::Create(PageObjectType type) {
  switch (type) {
    case PageObjectType::Text:
      return std::make_unique<VUZE_TextObject>();
    case PageObjectType::Path:
      return std::make_unique<VUZE_PathObject>();
    case PageObjectType::Image:
      return std::make_unique<VUZE_ImageObject>();
    case PageObjectType::Shading:
      return std::make_unique<VUZE_ShadingObject>();
    case PageObjectType::Form:
      return std::make_unique<VUZE_FormObject>();
    case PageObjectType::Empty:
      return std::make_unique<VUZE_EmptyObject>();
  }
  return nullptr;
}

void VUZE_GraphicsObject::CopyFrom(const VUZE_GraphicsObject& source, bool copy_marks) {
  if (source.type_ != type_)
    return;
  // The types match by now, which CopyKindData relies on when it dereferences As without a null
  // check.
  VisitKind(*this, [&](auto& kind) { kind.CopyKindData(source, copy_marks); });
  CopyCommonData(source, copy_marks);
}

const VUZE_ObjectContext VUZE_GraphicsObject::kNoContext;

void VUZE_GraphicsObject::CreateMissingStates() {
  if (!stroke_state)
    stroke_state.Emplace();
  if (!color_state)
    color_state.Emplace();
  if (!ext_state())
    WritableContext().ext_state.Emplace();
}

void VUZE_GraphicsObject::CopyCommonData(const VUZE_GraphicsObject& source, bool copy_marks) {
  VUZE_PaintStates::CopyStates(source);
  // With equal marks the source's context fits as it is, so it is shared rather than built anew.
  if (copy_marks || marks() == source.marks()) {
    context_ = source.context_;
  } else {
    // Held apart because marks() refers into the context that Emplace replaces.
    VUZE_ContentMarksRef own_marks = marks();
    context_.Emplace(
        VUZE_ObjectContext{source.clip_path(), source.ext_state(), std::move(own_marks), source.in_clipping_block()});
  }
  bbox = source.bbox;
  after_poppler_stop = source.after_poppler_stop;
  drawn_by = source.drawn_by;
}

std::unique_ptr<VUZE_GraphicsObject> VUZE_GraphicsObject::Clone(bool copy_marks) const {
  std::unique_ptr<VUZE_GraphicsObject> clone = Create(type_);
  // With copy_marks false the clone has no marks, since a fresh object has none to keep.
  clone->CopyFrom(*this, copy_marks);
  return clone;
}
