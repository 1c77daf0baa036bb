/*
 * Runs Boolean operations on paths by turning them into integer polygons for Clipper and the
 * solution back into lines. PathToPolygons flattens curves, stores the originals in curves_ and
 * tags their vertices; PolygonsToPath keeps the tags and rounding corrections in records_, under
 * the result's PathKey. A later operation on that result picks the record up again, and
 * RestoreCurves uses it to replace flattened runs with curves. One shared instance holds this
 * state, so curves must be restored before ClearCaches and before the result's points change,
 * which would alter the key.
 */
#include "graphics/path/polygon_clipper.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>

#include "graphics/out_of_memory.h"

namespace {

constexpr float kScale = 100000;
// Clipper throws from 2^62 on; this leaves room for a correction.
constexpr float kLargestScaled = 4.6e18f;
constexpr uint32_t kEvenOdd = 1;

std::optional<int64_t> Truncated(float value) {
  // NaN and infinity fail the comparison too, so the cast only meets values that int64_t can hold.
  return std::fabs(value) < kLargestScaled ? std::optional(static_cast<int64_t>(value)) : std::nullopt;
}

float Unscaled(int64_t value) {
  return static_cast<float>(static_cast<double>(value) / kScale);
}

int32_t Correction(int64_t value) {
  // A float cannot hold every scaled integer, so the loss is kept: 123456789 comes back as
  // 123456784, and the correction is 5. PolygonBuilder::Add puts it back when the path is
  // converted again.
  return static_cast<int32_t>(value - Truncated(Unscaled(value) * kScale).value_or(value));
}

ClipperLib::PolyFillType FillType(uint32_t fill_mode) {
  return fill_mode & kEvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

// A new vertex lies on no curve.
void LeaveUntagged(ClipperLib::IntPoint&, ClipperLib::IntPoint&, ClipperLib::IntPoint&, ClipperLib::IntPoint&,
                   ClipperLib::IntPoint& intersection) {
  // An untagged vertex ends the run that RestoreCurves would turn into a curve.
  intersection.Z = 0;
}

template <class T>
T AtOrDefault(std::span<const T> values, size_t index) {
  return index < values.size() ? values[index] : T();
}

}  // namespace

struct CQX_GraphicsClipperImp::Polygons {
  ClipperLib::Paths paths;
};

// Collects the closed polygons of one path.
class CQX_GraphicsClipperImp::PolygonBuilder {
 public:
  void Add(PointF point, const PointExInfo& info, int64_t tag) {
    const std::optional<int64_t> x = Truncated(point.x * kScale);
    const std::optional<int64_t> y = Truncated(point.y * kScale);
    // One coordinate out of range spoils the whole path: later points are dropped, and Take
    // answers null instead of a partial shape.
    in_range_ = in_range_ && x && y;
    if (in_range_)
      polygon_.emplace_back(*x + info.x_correction, *y + info.y_correction, tag);
  }

  void AddCurve(const Bezier& curve, const PointExInfo& start, const PointExInfo& end, int64_t tag) {
    std::vector<PointF> polyline;
    QxFlattenCurve(curve, polyline);
    Add(curve.front(), start, tag);
    for (const PointF vertex : polyline)
      Add(vertex, {}, tag);
    Add(curve.back(), end, tag);
  }

  void FinishPolygon() {
    // Clipper merges equal neighbours, which would lose the tag of a curve that starts where its figure does.
    const ClipperLib::Path& p = polygon_;
    if (p.size() > 3 && p[1].Z > 0 && p[1].Z == p[2].Z && p[1].Z == p.back().Z) {
      // The shift is 0.0001 and 0.00012 in path coordinates, which keeps this vertex apart from an
      // equal polygon_[0].
      polygon_[1].X += 10;
      polygon_[1].Y += 12;
    }
    if (!polygon_.empty())
      polygons_.paths.push_back(std::exchange(polygon_, {}));
  }

  PolygonsPtr Take() {
    FinishPolygon();
    return in_range_ ? std::make_shared<Polygons>(std::move(polygons_)) : nullptr;
  }

 private:
  Polygons polygons_;
  ClipperLib::Path polygon_;
  bool in_range_ = true;
};

IQX_Graphics& CQX_GraphicsClipperImp::GetInstance() {
  static CQX_GraphicsClipperImp instance;
  return instance;
}

uint64_t CQX_GraphicsClipperImp::PathKey(const CQX_Path& path) {
  constexpr uint64_t kMultiplier = 1025;
  constexpr float kResolution = 10000;
  // The address and the coordinates, in steps of 0.0001, go into the key, but the flags do not. A
  // copy at another address needs an entry of its own, which CopyPointInfo makes.
  uint64_t key = reinterpret_cast<uintptr_t>(&path) * kMultiplier + path.GetPointCount();
  for (const CQX_PathPoint& point : path.GetPoints()) {
    for (const float value : {point.x, point.y})
      key = key * kMultiplier + Truncated(value * kResolution).value_or(0);
  }
  return key;
}

auto CQX_GraphicsClipperImp::RecordOf(const CQX_Path& path) const -> std::span<const PointExInfo> {
  const auto found = records_.find(PathKey(path));
  return found == records_.end() ? std::span<const PointExInfo>() : *found->second;
}

auto CQX_GraphicsClipperImp::PathToPolygons(const CQX_Path* path) -> PolygonsPtr {
  // A null path yields an empty set of polygons, not a null result, which Run would take for a
  // failed conversion.
  const auto points = path ? path->GetPoints() : std::span<const CQX_PathPoint>();
  const auto record = path ? RecordOf(*path) : std::span<const PointExInfo>();
  return UnlessOutOfMemory([&] {
    PolygonBuilder builder;
    for (size_t i = 0; i < points.size(); ++i) {
      const PointExInfo info = AtOrDefault(record, i);
      if (points[i].IsMove())
        builder.FinishPolygon();
      if (points[i].IsBezier() && i > 0 && i + 2 < points.size()) {
        // The tag is the curve's index in curves_ plus one, which leaves 0 for no curve. Moving i
        // on to the curve's end matters for the Closes test below, because the end carries that
        // flag.
        curves_.push_back(BezierOf(points.subspan(i - 1).first<4>()));
        builder.AddCurve(curves_.back(), AtOrDefault(record, i - 1), AtOrDefault(record, i + 2), std::ssize(curves_));
        i += 2;
      } else if (points[i].flags & kPathTypeMask) {
        builder.Add(points[i].Position(), info, info.tag);
      }
      if (points[i].Closes())
        builder.FinishPolygon();
    }
    return builder.Take();
  });
}

auto CQX_GraphicsClipperImp::CachedPolygons(const VUZE_PathRef& path) -> PolygonsPtr {
  for (const auto& [cached, polygons] : cached_polygons_) {
    if (cached == path)
      return polygons;
  }
  // A null conversion is stored as well, so a path out of range is not tried again until
  // ClearCaches.
  return UnlessOutOfMemory([&] { return cached_polygons_.emplace_back(path, PathToPolygons(path.Get())).second; });
}

bool CQX_GraphicsClipperImp::PolygonsToPath(const Polygons& polygons, CQX_Path& path) {
  // The record has one entry for each point, found by index, so `path` must be empty on entry, as
  // Run makes it.
  auto record = std::make_shared<Record>();
  for (const ClipperLib::Path& polygon : polygons.paths) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const ClipperLib::IntPoint& vertex = polygon[i];
      const uint32_t flags = i == 0 ? kPathMoveTo : i + 1 < polygon.size() ? kPathLineTo : kPathLineTo | kPathClose;
      if (!path.AppendPoint(Unscaled(vertex.X), Unscaled(vertex.Y), flags))
        return false;
      record->push_back({static_cast<uint32_t>(vertex.Z), Correction(vertex.X), Correction(vertex.Y)});
    }
  }
  // The key covers the points, so it is computed only once they are all in place.
  if (!path.IsEmpty())
    records_[PathKey(path)] = std::move(record);
  return true;
}

bool CQX_GraphicsClipperImp::Run(Operation operation, const Operand& subject, const Operand& clip, CQX_Path& result) {
  constexpr ClipperLib::ClipType kClipTypes[] = {ClipperLib::ctIntersection, ClipperLib::ctDifference,
                                                 ClipperLib::ctUnion};
  result.TrimPoints(0);
  if (!subject.polygons || !clip.polygons)
    return false;
  try {
    ClipperLib::Clipper engine;
    engine.ZFillFunction(LeaveUntagged);
    engine.AddPaths(subject.polygons->paths, ClipperLib::ptSubject, true);
    engine.AddPaths(clip.polygons->paths, ClipperLib::ptClip, true);
    Polygons solution;
    engine.Execute(kClipTypes[static_cast<int>(operation)], solution.paths, FillType(subject.fill_mode),
                   FillType(clip.fill_mode));
    if (PolygonsToPath(solution, result))
      return !result.IsEmpty();
  } catch (const std::exception&) {
    // Clipper throws when it runs out of memory or loses track of its edges.
  }
  result.TrimPoints(0);
  return false;
}

bool CQX_GraphicsClipperImp::CombinePaths(const CQX_Path& first, const CQX_Path& second, const PathCombinations& wanted,
                                          uint32_t first_fill_mode, uint32_t second_fill_mode) {
  if (!wanted.intersection && !wanted.first_minus_second && !wanted.second_minus_first)
    return true;
  const Operand a{PathToPolygons(&first), first_fill_mode};
  const Operand b{PathToPolygons(&second), second_fill_mode};
  const bool overlap = wanted.intersection && Run(Operation::Intersect, a, b, *wanted.intersection);
  // Paths that do not meet stay as they are, curves included.
  const bool disjoint = wanted.intersection && !overlap && a.polygons && b.polygons;
  if (wanted.first_minus_second && !(disjoint && wanted.first_minus_second->Copy(first)))
    Run(Operation::Subtract, a, b, *wanted.first_minus_second);
  if (wanted.second_minus_first && !(disjoint && wanted.second_minus_first->Copy(second)))
    Run(Operation::Subtract, b, a, *wanted.second_minus_first);
  // This speaks of the intersection alone: false when it is empty, failed or was not wanted.
  return overlap;
}

// The operands are held by value, so if `result` names one of them, its path is shared and
// GetWritable parts from it before the write.
bool CQX_GraphicsClipperImp::IntersectPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result,
                                            uint32_t first_fill_mode, uint32_t second_fill_mode, bool cache_second) {
  const Operand clip{cache_second ? CachedPolygons(second) : PathToPolygons(second.Get()), second_fill_mode};
  return Run(Operation::Intersect, {PathToPolygons(first.Get()), first_fill_mode}, clip, result.GetWritable());
}

bool CQX_GraphicsClipperImp::SubtractPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result,
                                           uint32_t first_fill_mode, uint32_t second_fill_mode) {
  const Operand subject{PathToPolygons(first.Get()), first_fill_mode};
  return Run(Operation::Subtract, subject, {PathToPolygons(second.Get()), second_fill_mode}, result.GetWritable());
}

bool CQX_GraphicsClipperImp::UnitePaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result,
                                        uint32_t first_fill_mode, uint32_t second_fill_mode) {
  const Operand subject{PathToPolygons(first.Get()), first_fill_mode};
  return Run(Operation::Unite, subject, {PathToPolygons(second.Get()), second_fill_mode}, result.GetWritable());
}

void CQX_GraphicsClipperImp::SplitIntoTiles(const VUZE_PathRef& path, std::vector<VUZE_PathRef>& pieces, int n) {
  if (!path || n < 1)
    return;
  const CQX_RectF box = path->GetBoundingBox();
  const Operand subject{PathToPolygons(path.Get()), kEvenOdd};
  // Edges come from the index rather than from adding up widths, so neighbouring cells share the
  // very same value. A box from 0 to 10 with n 4 has edges at 0, 2.5, 5, 7.5 and 10.
  const auto x = [&](int i) { return static_cast<float>(i) * (box.Width() / static_cast<float>(n)) + box.left; };
  const auto y = [&](int j) { return static_cast<float>(j) * (box.Height() / static_cast<float>(n)) + box.bottom; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      CQX_Path cell;
      VUZE_PathRef piece;
      if (cell.AppendRect(x(i), y(j), x(i + 1), y(j + 1)) &&
          Run(Operation::Intersect, subject, {PathToPolygons(&cell), kEvenOdd}, piece.GetWritable()))
        pieces.push_back(std::move(piece));
    }
  }
}

void CQX_GraphicsClipperImp::ClearCaches() {
  // Tags in the records and the cached polygons are positions in curves_, so all three are emptied
  // together; left behind, old tags would pick other curves.
  curves_.clear();
  cached_polygons_.clear();
  records_.clear();
}

void CQX_GraphicsClipperImp::RestoreCurves(VUZE_PathRef& path) {
  if (!path)
    return;
  const std::span<const CQX_PathPoint> points = path->GetPoints();
  const std::span<const PointExInfo> record = RecordOf(*path);
  CQX_Path restored;
  for (size_t first = 0, last = 0; first < points.size(); first = ++last) {
    const uint32_t tag = AtOrDefault(record, first).tag;
    // Tags 0, 3, 3, 3, 0 within one figure become point 0, point 1, a curve to point 3 and point
    // 4, six points in all. The test against the size of curves_ keeps the lookup below in range.
    while (tag > 0 && tag <= curves_.size() && last + 1 < points.size() && !points[last + 1].IsMove() &&
           AtOrDefault(record, last + 1).tag == tag)
      ++last;
    if (!restored.AppendPoints(points.subspan(first, 1)))
      return;
    if (last == first)
      continue;
    const Bezier curve = QxCurveSubSegment(curves_[tag - 1], points[first].Position(), points[last].Position());
    const CQX_PathPoint segment[] = {{curve[1].x, curve[1].y, kPathBezierTo},
                                     {curve[2].x, curve[2].y, kPathBezierTo},
                                     {curve[3].x, curve[3].y, kPathBezierTo | (points[last].flags & kPathClose)}};
    if (!restored.AppendPoints(segment))
      return;
  }
  // The area stays the same, so the holders need not part.
  const_cast<CQX_Path&>(*path) = std::move(restored);
}

void CQX_GraphicsClipperImp::CopyPointInfo(const CQX_Path& source, const CQX_Path& target) {
  // Both keys then share one record; it is not duplicated.
  if (const auto found = records_.find(PathKey(source)); found != records_.end())
    records_[PathKey(target)] = found->second;
}

void CQX_GraphicsClipperImp::ReleasePointInfo(const CQX_Path& path) {
  // The path must still have the address and points it was recorded with, or the key finds nothing
  // to erase.
  records_.erase(PathKey(path));
}
