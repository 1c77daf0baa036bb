/*
 * Checks rounding, affine matrices, rectangles and 3x3 matrices on small fixed values, including
 * NaN, infinity, singular matrices and reversed edges. Float rectangles are given as left, right,
 * bottom, top, but integer ones as left, top, right, bottom. Several calls pass an object to its
 * own method, which must then read it before overwriting it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "core/geometry/affine_matrix.h"
#include "core/geometry/matrix3x3.h"

namespace {

TEST(Rounding, HalvesGoAwayFromZeroAndExtremesSaturate) {
  const std::pair<float, int> cases[] = {{2.5f, 3},       {-2.5f, -3},      {2.4f, 2},          {NAN, 0},
                                         {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {INFINITY, INT_MAX}};
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(QxRoundFloatToInt(value), expected) << value;
}

TEST(AffineMatrix, ConcatenatesOnEitherSide) {
  const CQX_AffineMatrix scale(2, 0, 0, 2, 0, 0);
  for (const bool prepend : {false, true}) {
    CQX_AffineMatrix concatenated = scale;
    CQX_AffineMatrix translated = scale;
    concatenated.Concat(1, 0, 0, 1, 10, 20, prepend);
    translated.Translate(10, 20, prepend);
    // Appended, the translation follows the scaling: (1, 1) goes to (2, 2) and (12, 22).
    // Prepended, it comes first: (11, 21), then (22, 42).
    EXPECT_EQ(concatenated.Transform({1, 1}), (prepend ? PointF{22, 42} : PointF{12, 22}));
    EXPECT_EQ(translated, concatenated);
  }
  CQX_AffineMatrix self(1, 2, 3, 4, 5, 6);
  self.Concat(self);
  EXPECT_EQ(self, CQX_AffineMatrix(7, 10, 15, 22, 28, 40));
}

TEST(AffineMatrix, InvertsUnlessSingular) {
  CQX_AffineMatrix matrix(2, 0, 0, 4, 6, 8);
  matrix.SetReverse(matrix);
  EXPECT_EQ(matrix, CQX_AffineMatrix(0.5, 0, 0, 0.25, -3, -2));
  const CQX_AffineMatrix before = matrix;
  // 1 * 4 - 2 * 2 is 0, so there is no inverse and both calls must leave the matrix alone.
  matrix.SetReverse({1, 2, 2, 4, 0, 0});
  matrix.ConcatInverse({1, 2, 2, 4, 0, 0});
  EXPECT_EQ(matrix, before);

  const CQX_AffineMatrix skewed(1, 2, 3, 4, 5, 6);
  EXPECT_TRUE((skewed * skewed.Inverse()).IsIdentity());
}

TEST(AffineMatrix, BoundsATurnedRectangle) {
  CQX_AffineMatrix turn;
  turn.Rotate(std::numbers::pi_v<float> / 4);
  EXPECT_FALSE(turn.IsScaleDominant());
  EXPECT_FLOAT_EQ(turn.GetXUnit(), 1);
  // The corners land on (0, 0), (7.07, 7.07), (-7.07, 7.07) and (0, 14.14) and are then rounded
  // outwards.
  EXPECT_EQ(turn.MapRect({0, 10, 0, 10}).GetOuterRect(), CQX_RectI(-8, 0, 8, 15));
}

TEST(Rect, SnapsToIntegers) {
  EXPECT_EQ(CQX_RectF(0.5, 1.5, -0.5, 0.5).GetOuterRect(), CQX_RectI(0, -1, 2, 1));
  EXPECT_EQ(CQX_RectF(0.5, 3.5, -1.5, 1.5).GetInnerRect(), CQX_RectI(1, -1, 3, 1));
  // The range from 0.9 to 2.8 becomes 1 to 3, where rounding outwards would begin at 0.
  EXPECT_EQ(CQX_RectF(0.4f, 2.6f, 0.9f, 2.8f).GetClosestRect(), CQX_RectI(0, 1, 3, 3));

  const CQX_RectF wild(-1e30f, INFINITY, NAN, NAN);
  EXPECT_EQ(wild.GetOuterRect(), CQX_RectI(INT_MIN, 0, INT_MAX, 0));
  // The true width would overflow an int and has to be capped.
  EXPECT_EQ(wild.GetClosestRect().Width(), INT_MAX);
}

TEST(Rect, IntersectionKeepsASharedEdgeAndZeroesAGap) {
  // Left is 2 and right is 0, which must count as the range from 0 to 2. It then meets the next
  // rectangle in the edge at 2.
  CQX_RectF rect(2, 0, 0, 2);
  EXPECT_TRUE(rect.Contains({0, 1, 2, 1}));
  rect.Intersect({2, 4, 1, 3});
  EXPECT_EQ(rect, CQX_RectF(2, 2, 1, 2));
  rect.Intersect({5, 6, 5, 6});
  EXPECT_EQ(rect, CQX_RectF());

  CQX_RectI pixels(0, 0, 4, 4);
  pixels.Intersect({6, 6, 2, 3});
  EXPECT_EQ(pixels, CQX_RectI(2, 3, 4, 4));
}

TEST(Matrix3x3, InvertsUnlessNearlySingular) {
  // The determinant is 1, so the inverse consists of whole numbers.
  const CQX_Matrix3x3 matrix{{1, 2, 3, 0, 1, 4, 5, 6, 0}};
  EXPECT_EQ(matrix.Inverse(), (CQX_Matrix3x3{{-24, 18, 5, 20, -15, -4, -5, 4, 1}}));
  EXPECT_EQ(matrix.Multiply({{0, 1, 0, 1, 0, 0, 0, 0, 1}}), (CQX_Matrix3x3{{2, 1, 3, 1, 0, 4, 6, 5, 0}}));
  // A determinant of 1e-8 is treated like zero and yields a default matrix.
  EXPECT_EQ((CQX_Matrix3x3{{1e-8f, 0, 0, 0, 1, 0, 0, 0, 1}}.Inverse()), CQX_Matrix3x3());
}

}  // namespace
