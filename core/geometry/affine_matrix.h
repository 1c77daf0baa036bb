#pragma once

#include "core/geometry/rect.h"

struct PointF {
  bool operator==(const PointF&) const = default;

  float x = 0;
  float y = 0;
};

// Maps (x, y) to (ax + cy + e, bx + dy + f), as in ISO 32000-1, 8.3.4; the identity by default. Operations apply
// after this matrix, or before it with `prepend`. An argument may be this matrix itself.
struct CQX_AffineMatrix {
  constexpr CQX_AffineMatrix() = default;
  constexpr CQX_AffineMatrix(float a, float b, float c, float d, float e, float f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}

  bool operator==(const CQX_AffineMatrix&) const = default;
  // This matrix followed by `second`.
  CQX_AffineMatrix operator*(const CQX_AffineMatrix& second) const;

  void Set(float new_a, float new_b, float new_c, float new_d, float new_e, float new_f) {
    *this = {new_a, new_b, new_c, new_d, new_e, new_f};
  }
  void SetProduct(const CQX_AffineMatrix& first, const CQX_AffineMatrix& second) { *this = first * second; }
  // Leaves this matrix unchanged when `other` cannot be inverted.
  void SetReverse(const CQX_AffineMatrix& other);
  // The identity when this matrix cannot be inverted.
  CQX_AffineMatrix Inverse() const;

  void Concat(const CQX_AffineMatrix& other, bool prepend = false) { *this = prepend ? other * *this : *this * other; }
  void Concat(float a2, float b2, float c2, float d2, float e2, float f2, bool prepend = false) {
    Concat({a2, b2, c2, d2, e2, f2}, prepend);
  }
  void ConcatInverse(const CQX_AffineMatrix& other, bool prepend = false) { Concat(other.Inverse(), prepend); }
  void Translate(float x, float y, bool prepend = false);
  void Rotate(float radians, bool prepend = false);

  PointF Transform(PointF point) const { return {a * point.x + c * point.y + e, b * point.x + d * point.y + f}; }
  void TransformPoint(float& x, float& y) const {
    const PointF point = Transform({x, y});
    x = point.x;
    y = point.y;
  }
  // Each gives the bounding box of the four mapped corners.
  CQX_RectF MapRect(const CQX_RectF& rect) const;
  void TransformRect(CQX_RectF& rect) const { rect = MapRect(rect); }
  void TransformRect(float& left, float& right, float& top, float& bottom) const;
  CQX_RectF GetUnitRect() const { return MapRect({0, 1, 0, 1}); }

  // The lengths of the mapped unit vectors.
  float GetXUnit() const;
  float GetYUnit() const;

  bool IsIdentity() const { return *this == CQX_AffineMatrix(); }
  // Whether rotation and skew are negligible beside the scale.
  bool IsScaleDominant() const;

  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float e = 0;
  float f = 0;
};
