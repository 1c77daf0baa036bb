#pragma once

#include <memory>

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

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
