#include "core/geometry/matrix3x3.h"

#include <cmath>

namespace {

constexpr float kSmallestDeterminant = 1e-7f;

}  // namespace

CQX_Matrix3x3 CQX_Matrix3x3::Multiply(const CQX_Matrix3x3& other) const {
  CQX_Matrix3x3 product;
  for (int column = 0; column < 3; ++column) {
    const Vector3 mapped =
        TransformVector({other.elements[column], other.elements[3 + column], other.elements[6 + column]});
    for (int row = 0; row < 3; ++row)
      product.elements[3 * row + column] = mapped[row];
  }
  return product;
}

Vector3 CQX_Matrix3x3::TransformVector(const Vector3& vector) const {
  const auto [a, b, c, d, e, f, g, h, i] = elements;
  const auto [x, y, z] = vector;
  return {a * x + b * y + c * z, d * x + e * y + f * z, g * x + h * y + i * z};
}

CQX_Matrix3x3 CQX_Matrix3x3::Inverse() const {
  const auto [a, b, c, d, e, f, g, h, i] = elements;
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < kSmallestDeterminant)
    return {};
  CQX_Matrix3x3 inverse{{e * i - f * h, c * h - b * i, b * f - c * e,  //
                         f * g - d * i, a * i - c * g, c * d - a * f,  //
                         d * h - e * g, b * g - a * h, a * e - b * d}};
  for (float& element : inverse.elements)
    element /= det;
  return inverse;
}
