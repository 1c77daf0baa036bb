#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "content/page/state/content_marks.h"
#include "content/page/state/graphic_states.h"
#include "core/geometry/affine_matrix.h"

enum class PageObjectType : uint32_t { Text = 1, Path = 2, Image = 3, Shading = 4, Form = 5, Empty = 7 };

// Where an object is drawn: within a clip, under a general state and inside marked content. These change seldom from
// one object to the next, so runs of objects share one; a part that does not apply is null.
// A path or shading drawn in a text block after mutool applied the clip of text that clipped there, at an operator
// that sets a colour, a line style or the CTM, with no such text since: mutool clips it by that text, poppler draws it
// unclipped. The block (VUZE_TextObject::block_number), and how many runs it showed before; a writer that draws it
// there keeps both.
struct VUZE_ClippingBlockPlace {
  int32_t block;
  int32_t runs_before;
  bool operator==(const VUZE_ClippingBlockPlace&) const = default;
};

struct VUZE_ObjectContext {
  VUZE_ClipPathRef clip_path;
  VUZE_ExtStateRef ext_state;
  VUZE_ContentMarksRef marks;
  // Few objects have one, so it lives here rather than in each.
  std::optional<VUZE_ClippingBlockPlace> clipping_block;
};
using VUZE_ObjectContextRef = CQX_CountRef<VUZE_ObjectContext>;

// Something that a page or form draws, with the complete state it is drawn in. Whoever changes the fields of a kind
// calls that kind's ComputeBBox afterwards.
// A page may hold a great many objects, so they carry no table of virtual functions: what depends on the kind goes by
// type(), and deleting one through this class destroys it as its kind.
class VUZE_GraphicsObject : public VUZE_PaintStates {
 public:
  // Null for a value that is no type.
  static std::unique_ptr<VUZE_GraphicsObject> Create(PageObjectType type);

  VUZE_GraphicsObject(const VUZE_GraphicsObject&) = delete;
  VUZE_GraphicsObject& operator=(const VUZE_GraphicsObject&) = delete;

  // Destroys the base alone; a delete expression goes by the kind.
  ~VUZE_GraphicsObject() = default;
  using VUZE_PaintStates::operator delete;
  static void operator delete(VUZE_GraphicsObject* object, std::destroying_delete_t);

  PageObjectType type() const { return type_; }
  // This object as a VUZE_TextObject, VUZE_PathObject and so on; null when it is of another kind.
  template <class Kind>
  Kind* As() {
    return type_ == Kind::kType ? static_cast<Kind*>(this) : nullptr;
  }
  template <class Kind>
  const Kind* As() const {
    return type_ == Kind::kType ? static_cast<const Kind*>(this) : nullptr;
  }

  // Does nothing for a source of another kind.
  void CopyFrom(const VUZE_GraphicsObject& source, bool copy_marks);
  std::unique_ptr<VUZE_GraphicsObject> Clone(bool copy_marks) const;

  // Moves the object and its box. The clip stays where it is, except for a shading, which has no other shape.
  void Transform(const CQX_AffineMatrix& transform);
  CQX_RectI GetBBox(const CQX_AffineMatrix& transform = {}) const { return transform.MapRect(bbox).GetOuterRect(); }

  const VUZE_ClipPathRef& clip_path() const { return context().clip_path; }
  const VUZE_ExtStateRef& ext_state() const { return context().ext_state; }
  const VUZE_ContentMarksRef& marks() const { return context().marks; }
  const std::optional<VUZE_ClippingBlockPlace>& in_clipping_block() const { return context().clipping_block; }
  const VUZE_ObjectContextRef& shared_context() const { return context_; }
  void SetContext(VUZE_ObjectContextRef context) { context_ = std::move(context); }
  // The object's own context, copied first where others share it.
  VUZE_ObjectContext& WritableContext() { return context_.GetWritable(); }
  // Gives every null part but the clip its defaults.
  void CreateMissingStates();

  CQX_RectF bbox;  // In the holder's space.

 protected:
  explicit VUZE_GraphicsObject(PageObjectType type) : type_(type) {}

  // Each kind has these of its own: a transform, and CopyKindData(source, copy_marks) from a source of its kind.

  // What every kind holds: the states, the marks if asked for, the box and where poppler stopped.
  void CopyCommonData(const VUZE_GraphicsObject& source, bool copy_marks);

 private:
  friend class PageObjectList;

  // What an object without a context of its own is drawn in: no clip, no general state and no marks.
  static const VUZE_ObjectContext kNoContext;

  const VUZE_ObjectContext& context() const { return context_ ? *context_ : kNoContext; }

  VUZE_ObjectContextRef context_;
  VUZE_GraphicsObject* previous_ = nullptr;
  VUZE_GraphicsObject* next_ = nullptr;
  PageObjectType type_;

 public:
  // poppler stopped drawing the page or form before this object, at an operator with too few operands or at a
  // /Contents that lists what is no stream; mutool draws it. Beside the type, where it takes no room.
  bool after_poppler_stop = false;
  // A path that one viewer alone draws, where viewers read the operands of its operators otherwise: each reading is an
  // object of its own, which a writer writes so that the other viewer reads no path.
  enum class DrawnBy : uint8_t { Both, Poppler, Mutool };
  DrawnBy drawn_by = DrawnBy::Both;
};

// An object that holds a text state beside its paint states: text, and a form, which may be drawn in a text block.
class VUZE_TextStateObject : public VUZE_GraphicsObject {
 public:
  // The paint states and the text state; the clip, the general state and the marks come with the context.
  void CopyStates(const VUZE_GraphicStates& states) {
    VUZE_PaintStates::CopyStates(states);
    text_state = states.text_state;
  }
  // Gives every null part but the clip its defaults, the text state among them.
  void CreateMissingStates() {
    VUZE_GraphicsObject::CreateMissingStates();
    if (!text_state)
      text_state.Emplace();
  }

  VUZE_TextStateRef text_state;
  // mutool's line width where it read the w in force otherwise than poppler, whose width the stroke state holds: text
  // strokes in it, and a form's content in it where that sets none of its own.
  std::optional<float> mutool_line_width;

 protected:
  using VUZE_GraphicsObject::VUZE_GraphicsObject;
};

// A clone with the marks, as the kind's own type.
template <class Kind>
std::unique_ptr<Kind> CloneKind(const Kind& object) {
  auto clone = std::make_unique<Kind>();
  clone->CopyFrom(object, true);
  return clone;
}

// Draws nothing. It keeps a marked-content sequence, or clipping text, that no other object would carry.
class VUZE_EmptyObject final : public VUZE_GraphicsObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Empty;

  VUZE_EmptyObject() : VUZE_GraphicsObject(kType) {}

  void Transform(const CQX_AffineMatrix&) {}

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject&, bool) {}
};
