/*
 * Moves and copies shadings, whose box follows the clip where there is one.
 */
#include "content/page/objects/shading_object.h"

void VUZE_ShadingObject::Transform(const CQX_AffineMatrix& transform) {
  // The clip moves first, because the box below is computed from it.
  if (clip_path())
    WritableContext().clip_path.Transform(transform);
  matrix.Concat(transform);
  bbox = clip_path() ? clip_path().ComputeBox() : transform.MapRect(bbox);
}

void VUZE_ShadingObject::CopyKindData(const VUZE_GraphicsObject& source, bool) {
  const VUZE_ShadingObject& other = *source.As<VUZE_ShadingObject>();
  shading = other.shading;
  matrix = other.matrix;
}
