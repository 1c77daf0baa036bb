#pragma once

#include <cstdint>

#include "core/geometry/rounding.h"

// A pixel rectangle; y grows downwards, and the right and bottom edges lie outside it.
struct CQX_RectI {
  constexpr CQX_RectI() = default;
  constexpr CQX_RectI(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  // The far edges saturate where the sum would overflow.
  static constexpr CQX_RectI FromSize(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, SaturateToInt(double(left) + width), SaturateToInt(double(top) + height)};
  }

  bool operator==(const CQX_RectI&) const = default;

  // Both saturate, as does Offset.
  constexpr int32_t Width() const { return SaturateToInt(double(right) - left); }
  constexpr int32_t Height() const { return SaturateToInt(double(bottom) - top); }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

  void Offset(int64_t dx, int64_t dy);
  void Normalize();
  // Normalises both; disjoint rectangles give all zeros.
  void Intersect(const CQX_RectI& other);

  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A rectangle in user space; y grows upwards. Mind the order left, right, bottom, top, which is not a PDF array's.
struct CQX_RectF {
  constexpr CQX_RectF() = default;
  constexpr CQX_RectF(float left, float right, float bottom, float top)
      : left(left), right(right), bottom(bottom), top(top) {}
  explicit CQX_RectF(const CQX_RectI& rect);
  // In the order of a PDF rectangle array; does not normalise.
  static constexpr CQX_RectF FromCorners(float left, float bottom, float right, float top) {
    return {left, right, bottom, top};
  }

  bool operator==(const CQX_RectF&) const = default;

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return top - bottom; }
  constexpr bool IsEmpty() const { return left >= right || bottom >= top; }

  void Normalize();
  // Normalises both; disjoint rectangles give all zeros, touching ones their common edge.
  void Intersect(const CQX_RectF& other);
  void Union(const CQX_RectF& other);
  // Widens the edges to include the point.
  void UpdateRect(float x, float y);
  void Inflate(float dx, float dy);

  // Edges count as inside.
  bool Contains(const CQX_RectF& other) const;
  bool Contains(float x, float y) const;

  // The smallest integer rectangle around, the largest inside, and the nearest in size and place.
  CQX_RectI GetOuterRect() const;
  CQX_RectI GetInnerRect() const;
  CQX_RectI GetClosestRect() const;

  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
};

struct IntegerSpan {
  int32_t start;
  int32_t end;
};

// The span of the rounded-up width whose ends lie closest to `low` and `high`.
IntegerSpan QxClosestIntegerSpan(float low, float high);
