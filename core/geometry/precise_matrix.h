#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/geometry/affine_matrix.h"

struct PrecisePoint {
  static PrecisePoint From(PointF point) { return {point.x, point.y}; }

  bool operator==(const PrecisePoint&) const = default;
  PointF Rounded() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  // Whether `Rounded` is finite wherever this point is.
  bool RoundsFaithfully() const { return StaysFinite(x) && StaysFinite(y); }
  static bool StaysFinite(double value) { return !std::isfinite(value) || std::isfinite(static_cast<float>(value)); }

  double x = 0;
  double y = 0;
};

// An affine matrix in double precision. Content can concatenate thousands of matrices, and in single precision their
// rounding errors would move what follows.
struct PreciseMatrix {
  static PreciseMatrix From(const CQX_AffineMatrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
  CQX_AffineMatrix Rounded() const { return {float(a), float(b), float(c), float(d), float(e), float(f)}; }

  // Whether `Rounded` draws what this matrix does: finite wherever this one is, and keeping every part of the linear
  // map that matters, which a product of small numbers can take below the range of a float even when the numbers that
  // it is later multiplied by would make it ordinary again.
  bool RoundsFaithfully() const {
    const double values[] = {a, b, c, d, e, f};
    const double scale = std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d)});
    for (size_t i = 0; i < std::size(values); ++i) {
      if (!PrecisePoint::StaysFinite(values[i]))
        return false;
      const double size = std::abs(values[i]);
      if (i < 4 && size > scale * kNegligible && size < std::numeric_limits<float>::min())
        return false;
    }
    return true;
  }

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

  // Below this share of the largest, a part of the linear map moves nothing by as much as float rounding does.
  static constexpr double kNegligible = std::numeric_limits<float>::epsilon() / 2;

  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;
};
