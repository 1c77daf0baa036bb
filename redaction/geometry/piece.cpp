/*
 * Turns flat arrays of path points into figures made of lines and cubic curves, and back, and does
 * the arithmetic on single pieces. ReadFigures builds the figures in double precision, and
 * AppendTo rounds them to floats again. In between, FindCrossings gives parameters from 0 to 1 in
 * the form that At and Between take, so a piece can be split where it meets a line. Points on a
 * piece are evaluated through Blossom, so parts split at the same parameter share exactly the same
 * joint.
 */
#include "redaction/geometry/piece.h"

#include <algorithm>
#include <cmath>

namespace redaction {
namespace {

// The chords that stand for a curve in Flatten and Length. They are equal steps of the parameter,
// not of distance.
constexpr int kStepsPerCurve = 64;
// One for each bit of a double's fraction.
constexpr int kBisections = 53;

// Gives `from` and `to` exactly at 0 and 1.
PrecisePoint Interpolate(PrecisePoint from, PrecisePoint to, double t) {
  // Adding the difference to `from` can miss `to` by a rounding error, so the far end is returned
  // as it is.
  return t == 1 ? to : PrecisePoint{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// The parameters, in order, between which a t^3 + b t^2 + c t only rises or only falls.
std::vector<double> MonotoneBounds(double a, double b, double c) {
  std::vector<double> bounds = {0, 1};
  // The derivative is 3a t^2 + 2b t + c. Unless this discriminant is positive, it has no two
  // distinct roots, and the whole range rises or falls one way.
  if (const double discriminant = b * b - 3 * a * c; discriminant > 0) {
    // This form of the derivative's roots stays exact when the curve is nearly a parabola.
    const double q = -(b + std::copysign(std::sqrt(discriminant), b));
    // `q` cannot be zero here, since its size is at least the square root. For a = 2, b = -3, c =
    // 1 it is 4.73, and the roots are 0.79 and 0.21. With a = 0 the derivative has one root, c /
    // q, and the placeholder 0 fails the range test.
    for (const double t : {a == 0 ? 0 : q / (3 * a), c / q}) {
      if (t > 0 && t < 1)
        bounds.push_back(t);
    }
  }
  std::ranges::sort(bounds);
  return bounds;
}

// Appends the parameters between 0 and 1 at which a t^3 + b t^2 + c t + d changes its sign.
void SolveCubic(double a, double b, double c, double d, std::vector<double>& roots) {
  // Zero counts as not negative, so a curve that comes down to zero and rises again has no
  // crossing.
  const auto is_negative = [&](double t) { return ((a * t + b) * t + c) * t + d < 0; };
  const std::vector<double> bounds = MonotoneBounds(a, b, c);
  for (size_t i = 1; i < bounds.size(); ++i) {
    double low = bounds[i - 1], high = bounds[i];
    // Between two bounds the cubic goes one way, so it changes sign once at most, and equal signs
    // at both ends rule a change out.
    const bool starts_negative = is_negative(low);
    if (starts_negative == is_negative(high))
      continue;
    for (int step = 0; step < kBisections; ++step) {
      // `low` keeps the sign of the start and `high` the other one, so the change stays between
      // them.
      const double middle = (low + high) / 2;
      (is_negative(middle) == starts_negative ? low : high) = middle;
    }
    // A change right at an end of the piece leaves `low` at 0 or `high` at 1. Splitting there
    // would give an empty part, so it is dropped.
    if (low > 0 && high < 1)
      roots.push_back(low);
  }
}

// `index` must lie within the path, or the unsigned subtraction wraps. Bezier points that are not
// followed by enough others to make three are read as lines.
bool IsCurveAt(std::span<const CQX_PathPoint> path, size_t index) {
  return path.size() - index >= 3 && std::ranges::all_of(path.subspan(index, 3), &CQX_PathPoint::IsBezier);
}

}  // namespace

// De Casteljau's construction with a parameter of its own at each level.
PrecisePoint CRedactPiece::Blossom(double t1, double t2, double t3) const {
  if (!is_curve_)
    return Interpolate(start(), end(), t1);
  const PrecisePoint p = Interpolate(points_[0], points_[1], t1);
  const PrecisePoint q = Interpolate(points_[1], points_[2], t1);
  const PrecisePoint r = Interpolate(points_[2], points_[3], t1);
  return Interpolate(Interpolate(p, q, t2), Interpolate(q, r, t2), t3);
}

// Mixed arguments give the inner control points. From 0 to 0.5, Blossom(0, 0, 0.5) is the midpoint
// of the first two control points.
CRedactPiece CRedactPiece::Between(double from, double to) const {
  if (!is_curve_)
    return {At(from), At(to)};
  return CRedactPiece({At(from), Blossom(from, from, to), Blossom(from, to, to), At(to)});
}

// Mapping the control points maps the whole curve, so parameters found on the mapped piece hold
// for this one too.
CRedactPiece CRedactPiece::Mapped(const PreciseMatrix& matrix) const {
  CRedactPiece mapped = *this;
  for (PrecisePoint& point : mapped.points_)
    point = matrix.Transform(point);
  return mapped;
}

CRedactPiece CRedactPiece::Rounded() const {
  CRedactPiece rounded = *this;
  for (PrecisePoint& point : rounded.points_)
    point = PrecisePoint::From(point.Rounded());
  return rounded;
}

// The start is left out so that consecutive pieces can be appended to one polyline without doubled
// corners. The caller puts the first start in.
void CRedactPiece::Flatten(std::vector<PrecisePoint>& polyline) const {
  const int steps = is_curve_ ? kStepsPerCurve : 1;
  for (int step = 1; step <= steps; ++step)
    polyline.push_back(At(static_cast<double>(step) / steps));
}

// For a curve this is the sum of its chords, so at most the true length.
double CRedactPiece::Length() const {
  std::vector<PrecisePoint> polyline = {start()};
  Flatten(polyline);
  double length = 0;
  for (size_t i = 1; i < polyline.size(); ++i) {
    const double dx = polyline[i].x - polyline[i - 1].x, dy = polyline[i].y - polyline[i - 1].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  return length;
}

void CRedactPiece::FindCrossings(double PrecisePoint::*coordinate, double value,
                                 std::vector<double>& parameters) const {
  const double p0 = points_[0].*coordinate - value, p1 = points_[1].*coordinate - value;
  const double p2 = points_[2].*coordinate - value, p3 = points_[3].*coordinate - value;
  // A curve stays within the range of its control points, so if none lies beyond the value,
  // nothing crosses. For a line this also means that the division below is never by zero: from 2
  // to 6 with value 3, p0 is -1, p3 is 3, and t is 0.25.
  if (std::min({p0, p1, p2, p3}) >= 0 || std::max({p0, p1, p2, p3}) <= 0)
    return;
  if (is_curve_)
    SolveCubic(p3 - p0 + 3 * (p1 - p2), 3 * (p2 - 2 * p1 + p0), 3 * (p1 - p0), p0, parameters);
  else if (const double t = p0 / (p0 - p3); t > 0 && t < 1)
    parameters.push_back(t);
}

// A figure without pieces gets one of no length, so that AppendTo still writes it out.
void Figure::Close() {
  if (pieces.empty() || pieces.back().end() != start)
    pieces.emplace_back(pieces.empty() ? start : pieces.back().end(), start);
  closed = true;
}

void Figure::AppendTo(std::vector<CQX_PathPoint>& path) const {
  if (pieces.empty())
    return;
  const auto append = [&](PrecisePoint point, uint32_t flags) {
    const PointF rounded = point.Rounded();
    path.push_back({rounded.x, rounded.y, flags});
  };
  append(start, kPathMoveTo);
  for (const CRedactPiece& piece : pieces) {
    // The start of a piece is already in the path as the end of the one before it, so a curve adds
    // three points and a line one.
    for (const PrecisePoint point : std::span(piece.points()).last(piece.is_curve() ? 3 : 1))
      append(point, piece.is_curve() ? kPathBezierTo : kPathLineTo);
  }
  if (closed)
    path.back().flags |= kPathClose;
}

std::vector<Figure> ReadFigures(std::span<const CQX_PathPoint> path) {
  const auto point_at = [&](size_t index) { return PrecisePoint::From(path[index].Position()); };
  std::vector<Figure> figures;
  PrecisePoint current;
  for (size_t i = 0; i < path.size(); ++i) {
    // The first point opens a figure even if it is not marked as a move, so `figures.back()`
    // exists from then on.
    if (i == 0 || path[i].IsMove()) {
      figures.push_back({point_at(i)});
    } else {
      // ISO 32000-1, 8.5.2.1: a segment after a close begins a new subpath at the same start.
      if (figures.back().closed)
        figures.push_back({current});
      if (IsCurveAt(path, i)) {
        figures.back().pieces.push_back(CRedactPiece({current, point_at(i), point_at(i + 1), point_at(i + 2)}));
        // Moves on to the curve's end point, which the close test and `current` below refer to.
        i += 2;
      } else {
        figures.back().pieces.emplace_back(current, point_at(i));
      }
    }
    // A move to A, a line to B and a closing line to C become three pieces, as Close adds the one
    // from C to A.
    if (path[i].Closes())
      figures.back().Close();
    current = figures.back().closed ? figures.back().start : point_at(i);
  }
  return figures;
}

}  // namespace redaction
