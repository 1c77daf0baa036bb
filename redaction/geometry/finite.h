#pragma once

#include <cmath>
#include <initializer_list>

#include "content/page/content_holder.h"
#include "core/geometry/precise_matrix.h"
#include "document/objects/stream.h"
#include "redaction/refusal.h"

namespace redaction {

// Numbers that are finite one by one can overflow once matrices multiply them. A box or centre that is no number fails
// every test of containment, so what lies under an area would pass for cut: the run fails instead.
class NonFiniteGeometry : public Refusal {
 public:
  explicit NonFiniteGeometry(uint32_t object = 0)
      : Refusal("a marker or the content of its page has coordinates too large to compute with", object) {}
};

inline void RequireFinite(std::initializer_list<float> values) {
  for (const float value : values) {
    if (!std::isfinite(value))
      throw NonFiniteGeometry();
  }
}

inline void RequireFinite(const CQX_RectF& rect) {
  RequireFinite({rect.left, rect.right, rect.bottom, rect.top});
}

inline void RequireFinite(const CQX_AffineMatrix& m) {
  RequireFinite({m.a, m.b, m.c, m.d, m.e, m.f});
}

inline void RequireFinite(PointF point) {
  RequireFinite({point.x, point.y});
}

// Content whose matrices are ordinary only through values that floats cannot hold would be cut where it is not drawn.
inline void RequirePrecise(const VUZE_ContentHolder& holder) {
  if (holder.issues.imprecise_geometry)
    throw NonFiniteGeometry(holder.form_stream() ? holder.form_stream()->GetObjNum() : 0);
}

// `first` followed by `second`, multiplied in double, so that no part of it is lost on the way.
inline CQX_AffineMatrix RoundedProduct(const CQX_AffineMatrix& first, const CQX_AffineMatrix& second) {
  const PreciseMatrix product = PreciseMatrix::From(first) * PreciseMatrix::From(second);
  if (!product.RoundsFaithfully())
    throw NonFiniteGeometry();
  return product.Rounded();
}

}  // namespace redaction
