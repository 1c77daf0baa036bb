/*
 * Turns a path into a flat list of vertices with commands, which RasterizeFill then feeds to the
 * rasterizer. On the way, points are transformed, far ones are cut or limited, curves become line
 * segments, and some figures without length get a tiny one. Cutting comes first and works on the
 * whole path; limiting is done point by point as the builder places them, and also serves when a
 * cut is not made.
 */
#include "graphics/raster/path_conversion.h"

#include <agg_basics.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "graphics/path/bezier.h"
#include "graphics/path/polygon_clipper.h"
#include "graphics/raster/fill_mode.h"

namespace {

constexpr int kMostPointsToCut = 5;
// The length given to a figure that has none.
constexpr float kDotLength = 0.1f;
// Even unclamped points stay finite, and small enough to square.
constexpr float kFarthestKept = 1e12f;

// NaN is tested first because std::clamp would pass it through.
float Limited(float value, float limit) {
  return std::isnan(value) ? 0 : std::clamp(value, -limit, limit);
}

// The part of the path within the device limit, in device space; nothing when there is no need or no way to cut it.
std::optional<CQX_Path> CutAtDeviceLimit(const CQX_Path& path, const CQX_AffineMatrix& matrix) {
  const CQX_RectF limit(-kDeviceLimit, kDeviceLimit, -kDeviceLimit, kDeviceLimit);
  if (path.GetPointCount() > kMostPointsToCut)
    return std::nullopt;
  const CQX_RectF box = matrix.MapRect(path.GetBoundingBox());
  // A box without area, such as that of a horizontal line, is not cut; its points are clamped by
  // the builder instead.
  if (box.IsEmpty() || limit.Contains(box))
    return std::nullopt;
  CQX_Path placed;
  CQX_Path square;
  CQX_Path inside;
  if (!placed.Append(path, &matrix) || !square.AppendRect(limit.left, limit.bottom, limit.right, limit.top))
    throw std::bad_alloc();
  // The shared clipper would keep a record of every cut.
  CQX_GraphicsClipperImp clipper;
  if (!clipper.CombinePaths(placed, square, {.intersection = &inside}, kFillEvenOdd, kFillEvenOdd))
    return std::nullopt;
  return inside;
}

// Walks the points once and emits vertices. It views the path's points without copying them, so
// the path must outlive it, and Build moves the result out, so it can be called only once.
class AggPathBuilder {
 public:
  AggPathBuilder(const CQX_Path& path, const CQX_AffineMatrix& matrix, const CQX_StrokeState* stroke, float limit)
      : points_(path.GetPoints()), matrix_(matrix), stroke_(stroke), limit_(limit) {}

  AggPath Build() {
    result_.reserve(points_.size() + 1);
    for (size_t i = 0; i < points_.size(); ++i) {
      if (points_[i].IsMove()) {
        has_length_ = false;
        Add(Place(i), agg::path_cmd_move_to);
      } else if (points_[i].IsLine()) {
        AddLine(i);
      } else if (points_[i].IsBezier()) {
        AddCurve(i);
        // A curve takes three points, and the loop's own step covers the third. The closing flag
        // below is therefore read from the curve's end point.
        i += 2;
      }
      // Only a vertex can be closed, so an empty result gets no close and a closed figure no
      // second one.
      if (At(i).Closes() && !result_.empty() && agg::is_vertex(result_.back().command))
        result_.push_back({{}, unsigned{agg::path_cmd_end_poly} | agg::path_flags_close});
    }
    return std::move(result_);
  }

 private:
  // A truncated curve ends at the last point.
  const CQX_PathPoint& At(size_t i) const { return points_[std::min(i, points_.size() - 1)]; }
  // The first point is its own predecessor, so a path that begins with a line or curve starts from
  // that point.
  static size_t Previous(size_t i) { return i ? i - 1 : 0; }

  PointF Place(size_t i) const {
    const PointF point = matrix_.Transform(At(i).Position());
    return {Limited(point.x, limit_), Limited(point.y, limit_)};
  }

  void Add(PointF point, unsigned command) {
    // The first vertex is made a move whatever was asked for, so that the outline has a starting
    // point.
    result_.push_back({point, result_.empty() ? unsigned{agg::path_cmd_move_to} : command});
  }

  void AddLine(size_t i) {
    has_length_ = has_length_ || At(i).Position() != At(Previous(i)).Position();
    PointF point = Place(i);
    const bool ends_figure = i + 1 == points_.size() || points_[i + 1].IsMove();
    // Only a figure's last line can get the extra length, once all its points proved equal before
    // the transform. Filled, a move and a line to (5, 5) end at (5.1, 5) under the identity; with
    // a stroke of width 3, that happens only for round caps.
    if (ends_figure && !has_length_ && (!stroke_ || stroke_->line_cap == LineCap::Round || stroke_->line_width < 1))
      point.x += kDotLength;
    Add(point, agg::path_cmd_line_to);
  }

  void AddCurve(size_t i) {
    has_length_ = true;
    Bezier curve{Place(Previous(i)), Place(i), Place(i + 1), Place(i + 2)};
    const auto at_start = [&](size_t k) { return At(k).Position() == At(Previous(i)).Position(); };
    // Only the two control points move, so the curve still begins and ends in place but bulges by
    // up to 0.075, three quarters of 0.1, which gives it a length.
    if (stroke_ && stroke_->line_cap == LineCap::Round && at_start(i) && at_start(i + 1) && at_start(i + 2)) {
      curve[1].x += kDotLength;
      curve[2].x += kDotLength;
    }
    polyline_.clear();
    QxFlattenCurve(curve, polyline_);
    for (const PointF vertex : polyline_)
      Add(vertex, agg::path_cmd_line_to);
  }

  const std::span<const CQX_PathPoint> points_;
  const CQX_AffineMatrix matrix_;
  const CQX_StrokeState* const stroke_;
  const float limit_;
  bool has_length_ = false;
  std::vector<PointF> polyline_;
  AggPath result_;
};

}  // namespace

AggPath QxBuildAggPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                       FarPoints far_points) {
  const CQX_AffineMatrix placement = matrix ? *matrix : CQX_AffineMatrix();
  if (far_points == FarPoints::Cut) {
    // The cut path is already in device space, so it is built with the identity; the matrix would
    // otherwise be applied twice.
    if (const std::optional<CQX_Path> inside = CutAtDeviceLimit(path, placement))
      return AggPathBuilder(*inside, {}, stroke, kDeviceLimit).Build();
  }
  return AggPathBuilder(path, placement, stroke, far_points == FarPoints::Keep ? kFarthestKept : kDeviceLimit).Build();
}

bool QxClampToDeviceLimit(PointF& point) {
  const PointF clamped{Limited(point.x, kDeviceLimit), Limited(point.y, kDeviceLimit)};
  // The exchange stores the limited point and yields the old one for the comparison: x = 80000
  // becomes 70000 and the answer is true.
  return std::exchange(point, clamped) != clamped;
}

std::optional<CQX_Path> QxClampPathToDeviceLimit(const CQX_Path& path, const CQX_AffineMatrix* matrix) {
  const CQX_AffineMatrix placement = matrix ? *matrix : CQX_AffineMatrix();
  std::optional<CQX_Path> copy;
  for (int i = 0; i < path.GetPointCount(); ++i) {
    const CQX_PathPoint& point = path.GetPoints()[i];
    PointF placed = placement.Transform(point.Position());
    // Points within the limit keep their exact source coordinates, and the path is copied only at
    // the first one beyond it. At a scale of 2, x = 40000 lands at 80000, is limited to 70000 and
    // goes back as 35000.
    if (!QxClampToDeviceLimit(placed))
      continue;
    if (!copy && !copy.emplace().Copy(path))
      throw std::bad_alloc();
    const PointF back = placement.Inverse().Transform(placed);
    copy->SetPoint(i, back.x, back.y, point.flags);
  }
  return copy;
}

// Several paths can be added to one outline this way, as long as all come before the first sweep.
void RasterizeFill(OutlineRasterizer& rasterizer, const AggPath& path) {
  for (const AggVertex& vertex : path)
    rasterizer.AddVertex(vertex.at.x, vertex.at.y, vertex.command);
}
