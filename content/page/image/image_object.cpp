/*
 * Transforms and copies a placed image; a transform also recomputes the bounding box, which is
 * derived from the matrix.
 */
#include "content/page/image/image_object.h"

void VUZE_ImageObject::Transform(const CQX_AffineMatrix& transform) {
  matrix.Concat(transform);
  ComputeBBox();
}

void VUZE_ImageObject::CopyKindData(const VUZE_GraphicsObject& source, bool) {
  const VUZE_ImageObject& other = *source.As<VUZE_ImageObject>();
  image = other.image ? other.image->CloneForObject() : nullptr;
  matrix = other.matrix;
}
