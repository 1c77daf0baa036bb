/*
 * Composes, inverts and applies affine maps. Rotation is built as a matrix and goes through
 * Concat, while translation changes only e and f directly. Rectangles are mapped corner by corner,
 * because a rotated one is no longer parallel to the axes.
 */
#include "core/geometry/affine_matrix.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kDominance = 1000;

float Length(float x, float y) {
  // Along an axis the length is exact, without rounding or overflow from the squares.
  if (y == 0)
    return std::fabs(x);
  if (x == 0)
    return std::fabs(y);
  return std::sqrt(x * x + y * y);
}

}  // namespace

CQX_AffineMatrix CQX_AffineMatrix::operator*(const CQX_AffineMatrix& second) const {
  // The product's translation is this matrix's own, mapped through all of `second`.
  const PointF origin = second.Transform({e, f});
  return {a * second.a + b * second.c,
          a * second.b + b * second.d,
          c * second.a + d * second.c,
          c * second.b + d * second.d,
          origin.x,
          origin.y};
}

void CQX_AffineMatrix::SetReverse(const CQX_AffineMatrix& other) {
  const CQX_AffineMatrix m = other;
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0)
    return;
  // The scales 2 and 4 with translation (6, 8) have det = 8 and give {0.5, 0, 0, 0.25, -3, -2}.
  Set(m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det, (m.b * m.e - m.a * m.f) / det);
}

CQX_AffineMatrix CQX_AffineMatrix::Inverse() const {
  CQX_AffineMatrix inverse;
  inverse.SetReverse(*this);
  return inverse;
}

void CQX_AffineMatrix::Translate(float x, float y, bool prepend) {
  // A prepended shift passes through the matrix first: with a = 2 and c = 0, x = 3 adds 6 to e.
  e += prepend ? a * x + c * y : x;
  f += prepend ? b * x + d * y : y;
}

void CQX_AffineMatrix::Rotate(float radians, bool prepend) {
  // Computed in double precision, so that every C library rounds to the same floats.
  const auto cosine = static_cast<float>(std::cos(double{radians}));
  const auto sine = static_cast<float>(std::sin(double{radians}));
  Concat(cosine, sine, -sine, cosine, 0, 0, prepend);
}

CQX_RectF CQX_AffineMatrix::MapRect(const CQX_RectF& rect) const {
  const PointF first = Transform({rect.left, rect.top});
  // Starts as a single point at a mapped corner, so that the origin is not drawn into the box.
  CQX_RectF bounds(first.x, first.x, first.y, first.y);
  for (const PointF corner : {PointF{rect.left, rect.bottom}, {rect.right, rect.top}, {rect.right, rect.bottom}}) {
    const PointF point = Transform(corner);
    bounds.UpdateRect(point.x, point.y);
  }
  return bounds;
}

void CQX_AffineMatrix::TransformRect(float& left, float& right, float& top, float& bottom) const {
  // The rectangle takes bottom before top, unlike this parameter list.
  const CQX_RectF bounds = MapRect({left, right, bottom, top});
  left = bounds.left;
  right = bounds.right;
  top = bounds.top;
  bottom = bounds.bottom;
}

float CQX_AffineMatrix::GetXUnit() const {
  return Length(a, b);
}

float CQX_AffineMatrix::GetYUnit() const {
  return Length(c, d);
}

bool CQX_AffineMatrix::IsScaleDominant() const {
  // The comparisons are strict, so a zero a or d gives false even without rotation or skew.
  return std::fabs(a) > std::fabs(b * kDominance) && std::fabs(d) > std::fabs(c * kDominance);
}
