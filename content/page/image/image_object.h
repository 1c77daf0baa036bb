#pragma once

#include "content/page/image/image_xobject.h"
#include "content/page/objects/graphics_object.h"

// An image placed on a page. Only a stencil mask has a colour state.
class VUZE_ImageObject final : public VUZE_GraphicsObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Image;

  VUZE_ImageObject() : VUZE_GraphicsObject(kType) {}

  void Transform(const CQX_AffineMatrix& transform);
  void ComputeBBox() { bbox = matrix.GetUnitRect(); }

  // From the document's cache, or made with std::make_shared for this object alone. May be null.
  ResourceRef<VUZE_ImageXObject> image;
  CQX_AffineMatrix matrix;  // The unit square to the holder's space.

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
