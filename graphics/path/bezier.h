#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "graphics/path/path.h"

// A cubic segment: start, two control points, end.
using Bezier = std::array<PointF, 4>;

inline Bezier BezierOf(std::span<const CQX_PathPoint, 4> points) {
  return {points[0].Position(), points[1].Position(), points[2].Position(), points[3].Position()};
}

// One coordinate of the curve at parameter `t`.
double QxBezierPoint(double t, double p0, double p1, double p2, double p3);
// The tight box around the curve.
CQX_RectF QxBezierBounds(const Bezier& curve);

// Appends a polyline that follows the curve from its start to its end, to within about a tenth of a unit.
void QxFlattenCurve(const Bezier& curve, std::vector<PointF>& polyline);

struct BezierHalves {
  Bezier left;
  Bezier right;
};

BezierHalves QxBezierSplit(const Bezier& curve, float t);

// Finds the parameter of a point on a curve in closed form, from the curve's implicit equation.
class QxBezierInverter {
 public:
  explicit QxBezierInverter(const Bezier& curve);

  // Nothing for a degenerate curve or a point beyond its ends.
  std::optional<float> QxBezierInvert(PointF point) const;

 private:
  // The coefficients of ax + by + c.
  using Linear = std::array<double, 3>;

  bool valid_ = false;
  Linear m_{};
  Linear n_{};
};

// The parameter of the curve's point nearest to `target`, by repeated sampling.
float QxBezierNearestParam(const Bezier& curve, PointF target);
// The piece of the curve between two of its points, in either direction.
Bezier QxCurveSubSegment(const Bezier& curve, PointF start, PointF end);
