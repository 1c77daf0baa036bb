/*
 * Places a form's objects in the space of their holder and keeps the bounding box in step with the
 * matrix.
 */
#include "content/page/objects/form_object.h"

void VUZE_FormObject::Transform(const CQX_AffineMatrix& transform) {
  matrix.Concat(transform);
  ComputeBBox();
}

void VUZE_FormObject::ComputeBBox() {
  bbox = matrix.MapRect(form ? form->ComputeBBox() : CQX_RectF());
}

void VUZE_FormObject::CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks) {
  const VUZE_FormObject& other = *source.As<VUZE_FormObject>();
  text_state = other.text_state;
  mutool_line_width = other.mutool_line_width;
  // A deep copy, since each use owns its objects; copy_marks is passed down to them.
  form = other.form ? other.form->Clone(copy_marks) : nullptr;
  matrix = other.matrix;
  draws_text_of_block = other.draws_text_of_block;
  block_place = other.block_place;
}
