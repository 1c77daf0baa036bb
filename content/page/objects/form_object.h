#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "content/page/form_xobject.h"
#include "content/page/objects/graphics_object.h"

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

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
