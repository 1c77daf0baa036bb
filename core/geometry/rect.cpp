#include "core/geometry/rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

template <class Rect>
Rect Normalized(Rect rect) {
  rect.Normalize();
  return rect;
}

int32_t Floor(float value) {
  return SaturateToInt(std::floor(value));
}

int32_t Ceil(float value) {
  return SaturateToInt(std::ceil(value));
}

}  // namespace

void CQX_RectI::Offset(int64_t dx, int64_t dy) {
  const auto moved = [](int32_t edge, int64_t by) { return SaturateToInt(edge + static_cast<double>(by)); };
  *this = {moved(left, dx), moved(top, dy), moved(right, dx), moved(bottom, dy)};
}

void CQX_RectI::Normalize() {
  if (left > right)
    std::swap(left, right);
  if (top > bottom)
    std::swap(top, bottom);
}

void CQX_RectI::Intersect(const CQX_RectI& other) {
  const CQX_RectI a = Normalized(*this);
  const CQX_RectI b = Normalized(other);
  *this = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (left > right || top > bottom)
    *this = {};
}

CQX_RectF::CQX_RectF(const CQX_RectI& rect)
    : left(static_cast<float>(rect.left)),
      right(static_cast<float>(rect.right)),
      bottom(static_cast<float>(rect.top)),
      top(static_cast<float>(rect.bottom)) {}

void CQX_RectF::Normalize() {
  if (left > right)
    std::swap(left, right);
  if (bottom > top)
    std::swap(bottom, top);
}

void CQX_RectF::Intersect(const CQX_RectF& other) {
  const CQX_RectF a = Normalized(*this);
  const CQX_RectF b = Normalized(other);
  *this = {std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.bottom, b.bottom), std::min(a.top, b.top)};
  if (left > right || bottom > top)
    *this = {};
}

void CQX_RectF::Union(const CQX_RectF& other) {
  const CQX_RectF a = Normalized(*this);
  const CQX_RectF b = Normalized(other);
  *this = {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.bottom, b.bottom), std::max(a.top, b.top)};
}

void CQX_RectF::UpdateRect(float x, float y) {
  *this = {std::min(left, x), std::max(right, x), std::min(bottom, y), std::max(top, y)};
}

void CQX_RectF::Inflate(float dx, float dy) {
  Normalize();
  *this = {left - dx, right + dx, bottom - dy, top + dy};
}

bool CQX_RectF::Contains(const CQX_RectF& other) const {
  return Contains(other.left, other.bottom) && Contains(other.right, other.top);
}

bool CQX_RectF::Contains(float x, float y) const {
  const CQX_RectF rect = Normalized(*this);
  return x >= rect.left && x <= rect.right && y >= rect.bottom && y <= rect.top;
}

CQX_RectI CQX_RectF::GetOuterRect() const {
  return Normalized(CQX_RectI(Floor(left), Floor(bottom), Ceil(right), Ceil(top)));
}

CQX_RectI CQX_RectF::GetInnerRect() const {
  return Normalized(CQX_RectI(Ceil(left), Ceil(bottom), Floor(right), Floor(top)));
}

CQX_RectI CQX_RectF::GetClosestRect() const {
  const IntegerSpan x = QxClosestIntegerSpan(left, right);
  const IntegerSpan y = QxClosestIntegerSpan(bottom, top);
  return Normalized(CQX_RectI(x.start, y.start, x.end, y.end));
}

IntegerSpan QxClosestIntegerSpan(float low, float high) {
  const float width = std::ceil(high - low);
  const auto error = [&](float start) { return std::fabs(high - start - width) + std::fabs(low - start); };
  const float below = std::floor(low);
  const float above = std::ceil(low);
  const double start = error(below) > error(above) ? above : below;
  return {SaturateToInt(start), SaturateToInt(start + width)};
}
