#pragma once

#include "content/page/objects/graphics_object.h"

// A path that is filled, stroked or both.
class VUZE_PathObject final : public VUZE_GraphicsObject {
 public:
  static constexpr PageObjectType kType = PageObjectType::Path;

  VUZE_PathObject() : VUZE_GraphicsObject(kType) {}

  void Transform(const CQX_AffineMatrix& transform);
  // Includes the width of the stroke.
  void ComputeBBox();

  FillType fill_type = FillType::None;
  bool stroke = false;
  VUZE_PathRef path;
  CQX_AffineMatrix matrix;  // The path's space to the holder's.

 private:
  friend class VUZE_GraphicsObject;

  void CopyKindData(const VUZE_GraphicsObject& source, bool copy_marks);
};
