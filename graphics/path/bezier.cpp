/*
 * Measures, flattens, splits and inverts cubic Bézier segments. Bounds come from the roots of the
 * derivative, and splitting from repeated interpolation. QxCurveSubSegment joins the rest
 * together: it turns two points into parameters, first by the closed form of QxBezierInverter and,
 * where that has no answer, by the sampling of QxBezierNearestParam, and then cuts the curve at
 * both.
 */
#include "graphics/path/bezier.h"

#include <agg_curves.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kNegligible = 1e-6;
constexpr float kSameParameter = 0.0001f;
constexpr float kSamePoint = 0.001f;

// The least and greatest value of one coordinate: at an end, or where the derivative is zero.
std::pair<float, float> Extremes(double p0, double p1, double p2, double p3) {
  double low = std::min(p0, p3);
  double high = std::max(p0, p3);
  const auto consider = [&](double t) {
    if (t > 0 && t < 1) {
      const double value = QxBezierPoint(t, p0, p1, p2, p3);
      low = std::min(low, value);
      high = std::max(high, value);
    }
  };
  // The derivative is a*t*t + b*t + c. For the values 0, 1, 1, 0 it has a = 0, b = -6 and c = 3,
  // so t = 0.5 and the greatest value is 0.75, although the control points reach 1.
  const double a = 9 * p1 - 3 * p0 - 9 * p2 + 3 * p3;
  const double b = 6 * p0 - 12 * p1 + 6 * p2;
  const double c = 3 * p1 - 3 * p0;
  // Without a square term the quadratic formula would divide by almost zero. If b vanishes too,
  // the slope is constant and the ends are the extremes.
  if (std::fabs(a) < kNegligible) {
    if (std::fabs(b) >= kNegligible)
      consider(-c / b);
  } else if (const double discriminant = b * b - 4 * a * c; discriminant >= 0) {
    consider((std::sqrt(discriminant) - b) / (2 * a));
    consider((-b - std::sqrt(discriminant)) / (2 * a));
  }
  return {static_cast<float>(low), static_cast<float>(high)};
}

PointF Between(PointF a, PointF b, float t) {
  const auto mix = [t](float from, float to) {
    const float value = (1 - t) * from + t * to;
    return std::fabs(value) < kNegligible ? 0 : value;
  };
  return {mix(a.x, b.x), mix(a.y, b.y)};
}

// Coefficients of a line that evaluate to zero on it and elsewhere to twice the signed area of the
// triangle with p and q.
std::array<double, 3> LineThrough(PointF p, PointF q) {
  return {double{p.y} - q.y, double{q.x} - p.x, double{p.x} * q.y - double{q.x} * p.y};
}

double Evaluate(const std::array<double, 3>& line, PointF point) {
  return line[0] * point.x + line[1] * point.y + line[2];
}

double Determinant(PointF a, PointF b, PointF c) {
  return Evaluate(LineThrough(a, b), c);
}

double DistanceAt(const Bezier& q, float t, PointF target) {
  const double dx = QxBezierPoint(t, q[0].x, q[1].x, q[2].x, q[3].x) - target.x;
  const double dy = QxBezierPoint(t, q[0].y, q[1].y, q[2].y, q[3].y) - target.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

double QxBezierPoint(double t, double p0, double p1, double p2, double p3) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

CQX_RectF QxBezierBounds(const Bezier& curve) {
  const auto [left, right] = Extremes(curve[0].x, curve[1].x, curve[2].x, curve[3].x);
  const auto [bottom, top] = Extremes(curve[0].y, curve[1].y, curve[2].y, curve[3].y);
  return {left, right, bottom, top};
}

void QxFlattenCurve(const Bezier& q, std::vector<PointF>& polyline) {
  // Larger curves are followed less closely, which bounds the number of vertices.
  constexpr double kLargestExact = 1e6;
  double extent = 0;
  for (const PointF point : q)
    extent += std::fabs(double{point.x}) + std::fabs(double{point.y});
  // An infinite or NaN coordinate gives no usable scale, so the curve becomes its chord.
  if (!std::isfinite(extent)) {
    polyline.insert(polyline.end(), {q[0], q[3]});
    return;
  }
  agg::curve4_div curve;
  // The scale is 1 up to an extent of 1e6 and falls beyond it: an extent of 4e6 gives 0.25.
  curve.approximation_scale(kLargestExact / std::max(extent, kLargestExact));
  curve.init(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y);
  for (double x = 0, y = 0; !agg::is_stop(curve.vertex(&x, &y));)
    polyline.push_back({static_cast<float>(x), static_cast<float>(y)});
}

// De Casteljau's construction. At t = 0.5 the values 0, 0, 8, 8 split into 0, 0, 2, 4 and 4, 6, 8,
// 8; both halves share the split point.
BezierHalves QxBezierSplit(const Bezier& curve, float t) {
  const PointF a = Between(curve[0], curve[1], t);
  const PointF b = Between(curve[1], curve[2], t);
  const PointF c = Between(curve[2], curve[3], t);
  const PointF ab = Between(a, b, t);
  const PointF bc = Between(b, c, t);
  const PointF split = Between(ab, bc, t);
  return {{curve[0], a, ab, split}, {split, bc, c, curve[3]}};
}

QxBezierInverter::QxBezierInverter(const Bezier& q) {
  const double d = Determinant(q[1], q[2], q[3]);
  // The determinant is zero when the last three points lie on one line, and the coefficients below
  // divide by it.
  valid_ = std::fabs(d) > kNegligible;
  if (!valid_)
    return;
  const double c1 = Determinant(q[0], q[1], q[3]) / (3 * d);
  const double c2 = -Determinant(q[0], q[2], q[3]) / (3 * d);
  for (size_t k = 0; k < m_.size(); ++k) {
    const auto l = [&](int i, int j) { return LineThrough(q[i], q[j])[k]; };
    m_[k] = c2 * (9 * l(2, 1) + l(3, 0)) + 3 * c1 * l(3, 1) + 3 * l(2, 0);
    n_[k] = 3 * c2 * l(2, 0) + c1 * l(3, 0) + 3 * l(1, 0);
  }
}

std::optional<float> QxBezierInverter::QxBezierInvert(PointF point) const {
  const double numerator = Evaluate(n_, point);
  const double denominator = numerator - Evaluate(m_, point);
  if (!valid_ || std::fabs(denominator) <= kNegligible)
    return std::nullopt;
  // For the curve (0,0), (0,1), (1,1), (1,0) and the point (0.5, 0.75) the numerator is 1.5 and
  // the denominator 3, so t is 0.5.
  const double t = numerator / denominator;
  // Rounding can put an end point slightly outside the range; such a parameter is clamped rather
  // than refused.
  if (t > -kSameParameter && t < 1 + kSameParameter)
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
  return std::nullopt;
}

float QxBezierNearestParam(const Bezier& curve, PointF target) {
  constexpr int kSamples = 100;
  // Each round narrows the range fifty times, so after these a float cannot tell its ends apart.
  constexpr int kRounds = 6;
  float low = 0;
  float high = 1;
  float best = 0;
  for (int round = 0; round < kRounds; ++round) {
    const float step = (high - low) / kSamples;
    double best_distance = INFINITY;
    for (int i = 0; i < kSamples; ++i) {
      const float t = low + step * static_cast<float>(i);
      const double distance = DistanceAt(curve, t, target);
      if (distance < kSamePoint)
        return t;
      if (distance < best_distance) {
        best_distance = distance;
        best = t;
      }
    }
    // The next round searches one step to either side of the best sample: 0.30 leaves 0.29 to
    // 0.31. A second dip of the distance elsewhere is dropped here.
    low = std::max(0.0f, best - step);
    high = std::min(1.0f, best + step);
  }
  return best;
}

Bezier QxCurveSubSegment(const Bezier& curve, PointF start, PointF end) {
  const PointF span{end.x - start.x, end.y - start.y};
  // Points this close give a straight piece with its control points at the thirds, even where the
  // curve loops back to its start.
  if (std::fabs(span.x) < kSamePoint && std::fabs(span.y) < kSamePoint) {
    return {start, PointF{start.x + span.x / 3, start.y + span.y / 3},
            PointF{start.x + 2 * span.x / 3, start.y + 2 * span.y / 3}, end};
  }
  const QxBezierInverter inverter(curve);
  const auto parameter = [&](PointF point) {
    const std::optional<float> t = inverter.QxBezierInvert(point);
    return t ? *t : QxBezierNearestParam(curve, point);
  };
  float from = parameter(start);
  float to = parameter(end);
  const bool reversed = from > to;
  if (reversed)
    std::swap(from, to);
  Bezier piece = from < kSameParameter ? curve : QxBezierSplit(curve, from).right;
  // The piece now runs from `from` to 1, so `to` is rescaled: 0.2 and 0.6 give 0.4 / 0.8 = 0.5.
  // The test also keeps the divisor above zero, since `from` is not greater than `to`.
  if (1 - to >= kSameParameter)
    piece = QxBezierSplit(piece, (to - from) / (1 - from)).left;
  // The caller's own points replace the computed ends, so neighbouring pieces meet exactly. A
  // reversed piece swaps its control points.
  return {start, piece[reversed ? 2 : 1], piece[reversed ? 1 : 2], end};
}
