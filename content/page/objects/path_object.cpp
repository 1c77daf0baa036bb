/*
 * Builds, copies and measures paths whose points stay in their own space, while a shared matrix
 * carries them to the holder's. Transform therefore changes the matrix alone and then has
 * ComputeBBox derive the box again.
 */
#include "content/page/objects/path_object.h"

#include <new>

#include "core/memory/checked_integer.h"

VUZE_SharedMatrix& VUZE_SharedMatrix::operator=(const CQX_AffineMatrix& matrix) {
  if (matrix.IsIdentity())
    shared_.Release();
  else
    shared_.GetWritable() = matrix;
  return *this;
}

const CQX_AffineMatrix& VUZE_SharedMatrix::operator*() const {
  static constexpr CQX_AffineMatrix kIdentity;
  return shared_ ? *shared_ : kIdentity;
}

std::unique_ptr<VUZE_PathObject> VUZE_PathObject::CreateWithRoom(size_t points) {
  // The object and its points share one block; a product or sum that overflows makes size invalid
  // and ends in std::bad_alloc.
  const CheckedSize size = CheckedSize(points) * sizeof(CQX_PathPoint) + sizeof(VUZE_PathObject);
  void* block = size.IsValid() ? QxMemAlloc(size.Value()) : nullptr;
  if (!block)
    throw std::bad_alloc();
  std::unique_ptr<VUZE_PathObject> object(new (block) VUZE_PathObject());
  // The room begins right behind the object.
  object->path.LendRoom({reinterpret_cast<CQX_PathPoint*>(object.get() + 1), points});
  return object;
}

std::unique_ptr<VUZE_PathObject> VUZE_PathObject::CloneWithPoints(std::span<const CQX_PathPoint> points) const {
  std::unique_ptr<VUZE_PathObject> clone = CreateWithRoom(points.size());
  // This copies the box of the whole path, so ComputeBBox must follow before bbox fits the new
  // points alone.
  clone->CopyCommonData(*this, true);
  clone->fill_type = fill_type;
  clone->stroke = stroke;
  clone->matrix = matrix;
  if (!clone->path.AppendPoints(points))
    throw std::bad_alloc();
  return clone;
}

void VUZE_PathObject::Transform(const CQX_AffineMatrix& transform) {
  matrix.GetWritable().Concat(transform);
  ComputeBBox();
}

void VUZE_PathObject::ComputeBBox() {
  static const CQX_StrokeState kDefaultPen;
  const CQX_StrokeState& pen = stroke_state ? *stroke_state : kDefaultPen;
  if (stroke && pen.line_width != 0 && !path.IsEmpty()) {
    const float miter_limit = pen.line_join == LineJoin::Miter ? pen.miter_limit : 1;
    // The pen's width is in the path's space, so the box is widened before the matrix maps it.
    bbox = matrix->MapRect(path.GetBoundingBoxWithStroke(pen.line_width, miter_limit));
    return;
  }
  bbox = matrix->MapRect(path.GetBoundingBox());
  // A line of width 0 is drawn as thin as the device can.
  constexpr float kHairlineMargin = 0.5f;
  // Added after mapping, so the margin does not scale: 10 to 20 becomes 9.5 to 20.5.
  if (stroke)
    bbox.Inflate(kHairlineMargin, kHairlineMargin);
}

void VUZE_PathObject::CopyKindData(const VUZE_GraphicsObject& source, bool) {
  const VUZE_PathObject& other = *source.As<VUZE_PathObject>();
  fill_type = other.fill_type;
  stroke = other.stroke;
  if (!path.Copy(other.path))
    throw std::bad_alloc();
  matrix = other.matrix;
}
