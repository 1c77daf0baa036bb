#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "content/page/form_xobject.h"
#include "content/page/objects/graphics_object.h"
#include "core/geometry/precise_matrix.h"

// One use of a form XObject, with objects of its own that were parsed in the state of this use.
class VUZE_FormObject final : public VUZE_TextStateObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Form;

  VUZE_FormObject() : VUZE_TextStateObject(kType) {}

  void Transform(const CQX_AffineMatrix& transform);
  void ComputeBBox();

  std::unique_ptr<VUZE_FormXObject> form;
  // The space of the form's objects to the holder's. The form's own Matrix is already part of its objects.
  CQX_AffineMatrix matrix;
  // Drawn in a text block after text of it that mutool draws within the form, under the form's matrix and box, since it
  // last drew what it gathered: the block, and the first of those runs (VUZE_TextObject::block_number, run_in_block).
  struct BlockText {
    int32_t block = 0;
    int32_t first_run = 0;
  };
  std::optional<BlockText> draws_text_of_block;
  // Drawn in a text block from whose place its content shows text or moves, before a BT or Tm of its own: mutool's
  // text matrix at the line's start there, in the space of the CTM that the form is drawn under, and the text
  // position's offset from the line's start in text space; and poppler's at its own line's start, from which the
  // form's moves go in poppler.
  struct BlockPlace {
    PreciseMatrix line_matrix;
    PrecisePoint along;
    PreciseMatrix poppler_line_matrix;
  };
  std::optional<BlockPlace> block_place;

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
