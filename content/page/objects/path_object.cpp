#include "content/page/objects/path_object.h"

void VUZE_PathObject::Transform(const CQX_AffineMatrix& transform) {
  matrix.Concat(transform);
  ComputeBBox();
}

void VUZE_PathObject::ComputeBBox() {
  if (!path)
    return;
  static const CQX_StrokeState kDefaultPen;
  const CQX_StrokeState& pen = stroke_state ? *stroke_state : kDefaultPen;
  if (stroke && pen.line_width != 0 && !path->IsEmpty()) {
    const float miter_limit = pen.line_join == LineJoin::Miter ? pen.miter_limit : 1;
    bbox = matrix.MapRect(path->GetBoundingBoxWithStroke(pen.line_width, miter_limit));
    return;
  }
  bbox = matrix.MapRect(path->GetBoundingBox());
  // A line of width 0 is drawn as thin as the device can.
  constexpr float kHairlineMargin = 0.5f;
  if (stroke)
    bbox.Inflate(kHairlineMargin, kHairlineMargin);
}

void VUZE_PathObject::CopyKindData(const VUZE_GraphicsObject& source, bool) {
  const VUZE_PathObject& other = *source.As<VUZE_PathObject>();
  fill_type = other.fill_type;
  stroke = other.stroke;
  path = other.path;
  matrix = other.matrix;
}
