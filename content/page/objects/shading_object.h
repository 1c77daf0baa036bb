#pragma once

#include "content/page/objects/graphics_object.h"

class VUZE_ShadingPattern;

// A shading painted over the whole of its clip.
class VUZE_ShadingObject final : public VUZE_GraphicsObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Shading;

  VUZE_ShadingObject() : VUZE_GraphicsObject(kType) {}

  void Transform(const CQX_AffineMatrix& transform);

  ResourceRef<VUZE_ShadingPattern> shading;
  CQX_AffineMatrix matrix;  // The shading's space to the holder's.

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
