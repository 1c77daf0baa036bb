// The bounding boxes of a CQX_Path, filled and stroked.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graphics/path/bezier.h"
#include "graphics/path/path.h"

namespace {

// Below this, a run, a slope or an angle counts as none.
constexpr float kSlight = 0.05f;

// Thin lines get more room than their width, for the pixels that anti-aliasing touches.
float QxStrokeHalfWidth(float width) {
  // The three pieces meet without a jump: the middle one gives 2.0 at width 0.5 and 1.1 at width
  // 1. A width of 0.5 thus yields a half width of 0.5, and a width of 10 yields 5.5.
  const float factor = width > 1 ? 1.1f : width < 0.5f ? 2.0f : 2.9f - 1.8f * width;
  return factor * width * 0.5f;
}

float Distance(PointF p, PointF q) {
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

// Two equal points count as steep, since dx is 0. A leg that is not steep therefore has a dx other
// than 0, which OuterEdge needs because it divides by it.
bool IsSteep(PointF p, PointF q) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return std::fabs(dx) < kSlight && (dx == 0 || (dy != 0 && std::fabs(dx / dy) < kSlight));
}

// y = slope * x + intercept.
struct Line {
  float At(float x) const { return slope * x + intercept; }

  float slope;
  float intercept;
};

// Collects the outermost points of a stroke's caps and joins.
class StrokeBounds {
 public:
  StrokeBounds(std::span<const CQX_PathPoint> points, float width, float miter_limit)
      : points_(points), last_(points.size() - 1), half_(QxStrokeHalfWidth(width)), miter_limit_(miter_limit) {}

  CQX_RectF Compute() {
    for (size_t i = 0; i < points_.size();)
      i = Visit(i);
    return box_;
  }

 private:
  PointF At(size_t i) const { return points_[i].Position(); }
  PointF Before(size_t i) const { return At(i > figure_start_ ? i - 1 : figure_start_); }
  void Add(float x, float y) { box_.UpdateRect(x, y); }
  // `value` moved by the half width, upwards or downwards.
  float Out(float value, bool up) const { return up ? value + half_ : value - half_; }

  // Each answers the next point to visit.
  size_t Visit(size_t i) {
    switch (points_[i].flags) {
      case kPathMoveTo:
        figure_start_ = i;
        // The direction comes from the next point, which for a curve is its first control point. A
        // figure that closes later gets this cap too.
        QxUpdateLineEndPoints(At(std::min(i + 1, last_)), At(i));
        return i + 1;
      case kPathLineTo:
        return VisitVertex(i);
      case kPathBezierTo:
        return VisitCurve(i);
      case kPathLineTo | kPathClose:
        QxUpdateLineJoinPoints(Before(i), At(figure_start_), At(NextDistinct(figure_start_)));
        figure_start_ = i;
        return i + 1;
      case kPathBezierTo | kPathClose:
        return VisitClosingCurveEnd(i);
      default:
        return i + 1;
    }
  }

  size_t VisitVertex(size_t i) {
    if (i == last_ || points_[i + 1].flags == kPathMoveTo) {
      QxUpdateLineEndPoints(Before(i), At(i));
      return i + 1;
    }
    // A leg of no length has no direction, and IsSteep would take it for a vertical one, so
    // repeated points are passed over. For (0,0), (10,0), (10,0), (10,10) the join at index 1 uses
    // index 3, which is visited next.
    const size_t next = NextDistinct(i);
    QxUpdateLineJoinPoints(Before(i), At(i), At(next));
    return next;
  }

  size_t VisitCurve(size_t i) {
    const size_t end = i + 2;
    if (end > last_)
      return points_.size();
    CQX_RectF curve = QxBezierBounds({Before(i), At(i), At(i + 1), At(end)});
    curve.Inflate(half_, half_);
    Add(curve.left, curve.bottom);
    Add(curve.right, curve.top);
    // A plain curve end has the same flag as a control point, so Visit would take it for the start
    // of another curve; it is handled here as a vertex instead. An end that closes the figure has
    // flags of its own and goes back to Visit.
    return points_[end].flags == kPathBezierTo ? VisitVertex(end) : end;
  }

  size_t VisitClosingCurveEnd(size_t i) {
    size_t next = figure_start_;
    while (next < i && At(next) == At(i))
      ++next;
    // A second control point that lies on the curve's end gives no direction, so the leg then
    // comes from the first control point.
    QxUpdateLineJoinPoints(Before(i) == At(i) && i > 0 ? Before(i - 1) : Before(i), At(i), At(next));
    figure_start_ = i;
    return i + 1;
  }

  // The first point after `i` that is not a line to the same place.
  size_t NextDistinct(size_t i) const {
    size_t next = std::min(i + 1, last_);
    while (next < last_ && points_[next].flags == kPathLineTo && At(next) == At(i))
      ++next;
    return next;
  }

  // The outer corners of a square cap at `end`.
  void QxUpdateLineEndPoints(PointF from, PointF end) {
    float ux = 0;
    float uy = 0;
    if (from == end) {
      Add(end.x + half_, end.y + half_);
      Add(end.x - half_, end.y - half_);
      return;
    }
    if (from.x == end.x) {
      uy = Out(0, from.y < end.y);
    } else if (from.y == end.y) {
      ux = Out(0, from.x < end.x);
    } else {
      ux = (end.x - from.x) * half_ / Distance(from, end);
      uy = (end.y - from.y) * half_ / Distance(from, end);
    }
    // (ux, uy) runs half_ past the end, and (-uy, ux) is the same length sideways. From (0,0) to
    // (10,0) with half_ 2 the corners are (12,2) and (12,-2).
    Add(end.x + ux - uy, end.y + uy + ux);
    Add(end.x + ux + uy, end.y + uy - ux);
  }

  // The stroke's edge along `end` to `corner`, on the side away from `other`.
  Line OuterEdge(PointF end, PointF corner, PointF other) const {
    const float slope = (end.y - corner.y) / (end.x - corner.x);
    const Line middle{slope, corner.y - slope * corner.x};
    // Moving a slanted line sideways by half_ shifts its intercept by more than that: with a run
    // of 4, a rise of 3 and half_ 2 the shift is 5 * 2 / 4 = 2.5.
    const float offset = std::fabs(Distance(end, corner) * half_ / (end.x - corner.x));
    return {slope, middle.At(other.x) > other.y ? middle.intercept + offset : middle.intercept - offset};
  }

  // The miter's tip, or past the miter limit a bevel at `bevel_x` beyond the leg from `end`.
  void AddMiter(PointF tip, PointF corner, PointF end, float bevel_x) {
    // The ratio is the tip's distance from the corner in half widths, about 1.41 at a right angle.
    // A half_ of 0 skips the division and adds the tip.
    if (!(half_ > 0 && Distance(corner, tip) / half_ > miter_limit_))
      return Add(tip.x, tip.y);
    Add(bevel_x, Out(corner.y, corner.y > end.y));
    if (corner.y == end.y)
      Add(bevel_x, corner.y + half_);
  }

  // The steep leg is treated as exactly vertical. With legs (0,10) to (0,0) and (0,0) to (10,0)
  // and half_ 1, x is -1 and the tip is (-1,-1).
  void AddSteepJoin(PointF steep_end, PointF corner, PointF end) {
    const float x = Out(steep_end.x, steep_end.x > end.x);
    AddMiter({x, OuterEdge(end, corner, steep_end).At(x)}, corner, end, x);
  }

  void QxUpdateLineJoinPoints(PointF a, PointF b, PointF c) {
    if (IsSteep(a, b) && IsSteep(b, c)) {
      Add(b.x + half_, Out(b.y, b.y > a.y));
      Add(b.x - half_, Out(b.y, b.y > a.y));
      return;
    }
    if (IsSteep(a, b))
      return AddSteepJoin(a, b, c);
    if (IsSteep(b, c))
      return AddSteepJoin(c, b, a);
    const Line in = OuterEdge(a, b, c);
    const Line out = OuterEdge(c, b, a);
    const float turn = in.slope - out.slope;
    // Nearly parallel edges cross far away or nowhere, so b gets a cap instead. The second test
    // uses the tangent of the angle between the legs: slopes 10 and 12 differ by 2, but 2 / 121 is
    // only about 0.017.
    if (std::fabs(turn) < kSlight || std::fabs(turn / (1 + in.slope * out.slope)) < kSlight)
      return QxUpdateLineEndPoints(a, b);
    const float x = (out.intercept - in.intercept) / turn;
    AddMiter({x, in.At(x)}, b, a, Out(b.x, b.x > a.x));
  }

  const std::span<const CQX_PathPoint> points_;
  const size_t last_;
  const float half_;
  const float miter_limit_;
  size_t figure_start_ = 0;
  // Inside out at first, so that the first point added lies beyond all four sides.
  CQX_RectF box_{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX};
};

}  // namespace

CQX_RectF CQX_Path::GetBoundingBox() const {
  if (IsEmpty())
    return {};
  const std::span<const CQX_PathPoint> points = GetPoints();
  CQX_RectF box(points[0].x, points[0].x, points[0].y, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) {
    if (points[i].flags != kPathBezierTo) {
      box.UpdateRect(points[i].x, points[i].y);
      continue;
    }
    // A curve without its three points ends the scan, and nothing after it counts.
    if (i + 2 >= points.size())
      break;
    box.Union(QxBezierBounds(BezierOf(points.subspan(i - 1).first<4>())));
    i += 2;
  }
  return box;
}

CQX_RectF CQX_Path::GetBoundingBoxWithStroke(float line_width, float miter_limit) const {
  return StrokeBounds(GetPoints(), line_width, miter_limit).Compute();
}
