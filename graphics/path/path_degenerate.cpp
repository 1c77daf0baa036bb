// Finding the parts of a CQX_Path that enclose no area, which a fill would not show.

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/path/path.h"

namespace {

using Points = std::span<const CQX_PathPoint>;

constexpr float kSameControlPoint = 0.001f;

bool SamePlace(const CQX_PathPoint& p, const CQX_PathPoint& q) {
  return p.Position() == q.Position();
}

std::optional<CQX_Path> MakeLine(PointF from, PointF to) {
  CQX_Path line;
  return line.AppendLine(from, to) ? std::optional(std::move(line)) : std::nullopt;
}

// Whether the points read the same in both directions, curve points within `tolerance`.
bool Retraces(Points points, float tolerance) {
  // With an odd count the middle point is compared with nothing, so A B C B A passes, and so does
  // a single point. The comparison is strict, so a tolerance of 0 accepts exact matches only.
  return std::equal(points.begin(), points.begin() + points.size() / 2, points.rbegin(), [&](auto& p, auto& q) {
    return SamePlace(p, q) ||
           (p.IsBezier() && q.IsBezier() && std::fabs(p.x - q.x) < tolerance && std::fabs(p.y - q.y) < tolerance);
  });
}

// The path without repeated points and without the closed figures that enclose something; empty unless a closed
// figure is left.
CQX_Path RetracedFigures(Points points) {
  CQX_Path kept;
  int figure_start = 0;
  bool found = false;
  if (std::ranges::none_of(points, &CQX_PathPoint::Closes) || !kept.Reserve(static_cast<int>(points.size())))
    return CQX_Path();
  for (const CQX_PathPoint& point : points) {
    if (point.IsMove())
      figure_start = kept.GetPointCount();
    const bool repeats = point.IsLine() && (kept.IsEmpty() || SamePlace(kept.GetPoints().back(), point));
    // The dropped line may be the one that closes the figure, so its flag moves to the last point
    // kept, provided that point belongs to the same figure.
    if (repeats && point.Closes() && kept.GetPointCount() > figure_start)
      kept.GetPoints().back().flags |= kPathClose;
    if (!repeats && !kept.AppendPoints({&point, 1}))
      return CQX_Path();
    if (!point.Closes() || point.IsMove())
      continue;
    const Points figure = kept.GetPoints().subspan(figure_start);
    if (figure.size() > 1 && Retraces(figure, 0))
      found = true;
    else
      kept.TrimPoints(figure_start);
    if (figure.size() == 1)
      break;
    figure_start = kept.GetPointCount();
  }
  // Open figures stay in `kept` along the way, but without a retraced closed one the result is
  // emptied.
  kept.TrimPoints(found ? kept.GetPointCount() : 0);
  return kept;
}

// The shorter leg, when a horizontal or vertical line turns back on itself at `tip`.
std::optional<std::pair<PointF, PointF>> SpikeAt(PointF before, PointF tip, PointF after) {
  const bool vertical = before.x == tip.x && tip.x == after.x;
  if (!vertical && !(before.y == tip.y && tip.y == after.y))
    return std::nullopt;
  // Both lengths are measured towards the tip, so equal signs mean that the line turns back. Going
  // 0, 10, 4 gives 10 and 6, a spike whose shorter leg runs from 10 to 4; going 0, 5, 10 gives 5
  // and -5, no spike.
  const float in = vertical ? tip.y - before.y : tip.x - before.x;
  const float out = vertical ? tip.y - after.y : tip.x - after.x;
  if (!(in * out > 0))
    return std::nullopt;
  return std::fabs(in) < std::fabs(out) ? std::pair(before, tip) : std::pair(tip, after);
}

std::optional<CQX_Path::ZeroArea> FindSpikes(Points p) {
  if (p[0].IsLine())
    return std::nullopt;
  CQX_Path::ZeroArea spikes{CQX_Path(), p.size() > 3};
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    if (!p[i].IsLine() || !p[i + 1].IsLine())
      continue;
    auto leg = SpikeAt(p[i - 1].Position(), p[i].Position(), p[i + 1].Position());
    // SpikeAt sees only horizontal and vertical lines; this adds the slanted figure made of one
    // line out and a closing line back.
    if (!leg && p[i - 1].IsMove() && SamePlace(p[i - 1], p[i + 1]) && p[i + 1].Closes()) {
      leg = {p[i - 1].Position(), p[i].Position()};
      spikes.thin = true;
    }
    if (leg && !spikes.path.AppendLine(leg->first, leg->second))
      return std::nullopt;
  }
  return spikes.path.IsEmpty() ? std::nullopt : std::optional(std::move(spikes));
}

}  // namespace

PointF SnapToPixelCenter(PointF point) {
  return {std::trunc(point.x) + 0.5f, std::trunc(point.y) + 0.5f};
}

bool CQX_Path::IsBezierEnd(int index) const {
  if (index < 0 || index >= count_ || !points_[index].IsBezier())
    return true;
  // Curve points come in threes, so an end has two of its own before it, plus those of complete
  // curves. In a move and one curve, index 3 has 2 before it and is an end, while index 2 has 1
  // and is not.
  return std::ranges::count_if(GetPoints().first(index), &CQX_PathPoint::IsBezier) % 3 == 2;
}

std::optional<CQX_Path> CQX_Path::GetSingleLine() const {
  const Points p = GetPoints();
  if (p.size() <= 2)
    return p.size() == 2 ? MakeLine(p[0].Position(), p[1].Position()) : std::nullopt;
  const auto second = std::find_if(p.begin() + 1, p.end(), [&](auto& q) { return q.IsMove() || !SamePlace(q, p[0]); });
  if (second == p.end() || second->IsMove())
    return std::nullopt;
  PointF low = p[0].Position();
  PointF high = second->Position();
  if (second + 1 == p.end())
    return MakeLine(low, high);

  const bool vertical = low.x == high.x;
  const float slope = vertical ? 0 : (high.y - low.y) / (high.x - low.x);
  const float intercept = low.y - slope * low.x;
  // Vertical lines are given from the top.
  const auto along = [vertical](PointF point) { return vertical ? -point.y : point.x; };
  if (along(low) > along(high))
    std::swap(low, high);
  for (const CQX_PathPoint& point : Points(second + 1, p.end())) {
    const PointF at = point.Position();
    const bool extends = along(at) < along(low) || along(at) > along(high);
    // The comparison is exact, so a point that rounding puts beside a slanted line fails.
    const bool on_line = vertical ? at.x == low.x : at.y == slope * at.x + intercept;
    // A move is accepted only on a horizontal or vertical line and within the stretch covered so
    // far, since a jump beyond it could leave a gap. (0,0), (10,0), a move to (5,0) and a line to
    // (15,0) give (0,0) to (15,0).
    if (!on_line || point.IsBezier() || (point.IsMove() && (extends || slope != 0)))
      return std::nullopt;
    if (extends)
      (along(at) < along(low) ? low : high) = at;
  }
  return MakeLine(low, high);
}

std::optional<CQX_Path::ZeroArea> CQX_Path::GetZeroAreaPath(CQX_AffineMatrix* matrix, bool adjust) const {
  const Points p = GetPoints();
  if (p.size() < 3)
    return std::nullopt;
  ZeroArea parts{CQX_Path(), true};
  if (p.size() == 3) {
    if (!p[0].IsMove() || !p[1].IsLine() || !p[2].IsLine() || !SamePlace(p[0], p[2]))
      return FindSpikes(p);
    // With `adjust` the returned points are already transformed, so the caller's matrix is reset
    // to keep it from being applied twice. The other branches leave the matrix alone.
    const CQX_AffineMatrix placement = adjust && matrix ? std::exchange(*matrix, {}) : CQX_AffineMatrix();
    const auto end = [&](PointF point) { return adjust ? SnapToPixelCenter(placement.Transform(point)) : point; };
    parts.thin = p[0].x != p[1].x && p[0].y != p[1].y;
    const bool made = parts.path.AppendLine(end(p[0].Position()), end(p[1].Position()));
    return made ? std::optional(std::move(parts)) : std::nullopt;
  }
  parts.path = RetracedFigures(p);
  if (!parts.path.IsEmpty())
    return parts;
  const int middle = count_ / 2;
  // The middle must not be a control point, as cutting there would split a curve. With 7 points, a
  // move, a curve and the same curve back, `middle` is 3 and points 3 to 6 are the way back.
  if (count_ % 2 == 1 && Retraces(p, kSameControlPoint) && IsBezierEnd(middle) &&
      parts.path.AppendPoints(p.subspan(middle))) {
    // The half that is kept begins with the end of a line or curve, which has to become the
    // figure's start.
    parts.path.GetPoints()[0].flags = kPathMoveTo;
    return parts;
  }
  return FindSpikes(p);
}
