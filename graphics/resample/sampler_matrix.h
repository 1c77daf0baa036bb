#pragma once

#include <cstdlib>

#include "core/geometry/affine_matrix.h"

// A coordinate as its whole part, truncated toward zero, and the rest in 256ths.
struct FixedCoordinate {
  int whole;
  int fraction;
};

struct FixedPoint {
  FixedCoordinate x;
  FixedCoordinate y;
};

// Maps destination pixels into the image that is sampled. Fractions have the sign of their coordinate.
class VUZE_FixedMatrix {
 public:
  static constexpr int kFractionBase = 256;

  explicit VUZE_FixedMatrix(const CQX_AffineMatrix& matrix = {}) : matrix_(matrix) {}

  FixedPoint Transform(int x, int y) const {
    const PointF point = matrix_.Transform({static_cast<float>(x), static_cast<float>(y)});
    return {Split(point.x), Split(point.y)};
  }
  // Without the fractions.
  FixedPoint TransformInt(int x, int y) const {
    const FixedPoint point = Transform(x, y);
    return {{point.x.whole, 0}, {point.y.whole, 0}};
  }

 private:
  static FixedCoordinate Split(float value) {
    // Outside any image, yet far from overflowing.
    constexpr float kFar = 1.5e9f;
    if (!(value > -kFar && value < kFar))
      return {static_cast<int>(value > 0 ? kFar : -kFar), 0};
    const int whole = static_cast<int>(value);
    return {whole, static_cast<int>((value - static_cast<float>(whole)) * kFractionBase)};
  }

  CQX_AffineMatrix matrix_;
};

// The same with fractions from 0 to 255, as weights need them.
class CQX_BilinearMatrix : public VUZE_FixedMatrix {
 public:
  using VUZE_FixedMatrix::VUZE_FixedMatrix;

  FixedPoint Transform(int x, int y) const {
    const FixedPoint point = VUZE_FixedMatrix::Transform(x, y);
    return {{point.x.whole, std::abs(point.x.fraction)}, {point.y.whole, std::abs(point.y.fraction)}};
  }
};
