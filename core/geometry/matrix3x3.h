#pragma once

#include <array>

using Vector3 = std::array<float, 3>;

// A 3 x 3 matrix stored row by row, for colour-space arithmetic.
struct CQX_Matrix3x3 {
  bool operator==(const CQX_Matrix3x3&) const = default;

  // This matrix times `other`, or times the column vector `vector`.
  CQX_Matrix3x3 Multiply(const CQX_Matrix3x3& other) const;
  Vector3 TransformVector(const Vector3& vector) const;
  // The zero matrix when the determinant is next to nothing.
  CQX_Matrix3x3 Inverse() const;

  std::array<float, 9> elements{};
};
