#pragma once

#include <cmath>
#include <optional>

#include "core/geometry/affine_matrix.h"

struct PrecisePoint {
  static PrecisePoint From(PointF point) { return {point.x, point.y}; }

  bool operator==(const PrecisePoint&) const = default;
  PointF Rounded() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  double x = 0;
  double y = 0;
};

// An affine matrix in double precision. Content can concatenate thousands of matrices, and in single precision their
// rounding errors would move what follows.
struct PreciseMatrix {
  static PreciseMatrix From(const CQX_AffineMatrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
  CQX_AffineMatrix Rounded() const { return {float(a), float(b), float(c), float(d), float(e), float(f)}; }

  bool operator==(const PreciseMatrix&) const = default;
  bool IsIdentity() const { return *this == PreciseMatrix(); }
  // Without the translation.
  PreciseMatrix Linear() const { return {a, b, c, d, 0, 0}; }
  PrecisePoint Transform(PrecisePoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }

  // This matrix followed by `m`.
  PreciseMatrix operator*(const PreciseMatrix& m) const {
    return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
            c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
  }

  std::optional<PreciseMatrix> Inverse() const {
    const double det = a * d - b * c;
    if (!std::isnormal(det))
      return std::nullopt;
    return PreciseMatrix{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
  }

  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;
};
