#include "redaction/geometry/clipper.h"

#include <algorithm>
#include <cmath>

namespace redaction {
namespace {

// The rectangle grows by this much, so that what runs along its edge, as the marker itself does, counts as inside
// although it was rounded to floats.
constexpr double kEdgeAllowance = 0.002;
// Where a stretch between two crossings is tested. Not the middle, at which symmetric curves like to touch an edge.
constexpr double kSampleParameter = 0.4142;
constexpr int kCorners = 4;
// The walk around the rectangle keeps this far inside its edges. Where it goes there and back, renderers that paint
// every pixel that an edge touches paint a line along it; inside, the box hides that line.
constexpr double kWalkInset = 0.01;
constexpr int kMaxHalvings = 16;

}  // namespace

CRedactClipper::CRedactClipper(const CQX_RectF& rect, const CQX_AffineMatrix& path_to_frame)
    : left_(rect.left - kEdgeAllowance),
      right_(rect.right + kEdgeAllowance),
      bottom_(rect.bottom - kEdgeAllowance),
      top_(rect.top + kEdgeAllowance),
      to_frame_(PreciseMatrix::From(path_to_frame)),
      from_frame_(to_frame_.Inverse()) {}

bool CRedactClipper::PointInRect(PrecisePoint in_frame) const {
  return in_frame.x > left_ && in_frame.x < right_ && in_frame.y > bottom_ && in_frame.y < top_;
}

void CRedactClipper::SplitPieceByRect(const CRedactPiece& piece, std::vector<Part>& parts) const {
  const CRedactPiece mapped = piece.Mapped(to_frame_);
  std::vector<double> cuts;
  for (const double x : {left_, right_})
    mapped.FindCrossings(&PrecisePoint::x, x, cuts);
  for (const double y : {bottom_, top_})
    mapped.FindCrossings(&PrecisePoint::y, y, cuts);
  std::ranges::sort(cuts);
  cuts.push_back(1);

  // The edges' lines are also crossed beside the rectangle; only a change of side parts the piece.
  const auto is_inside = [&](double from, double to) {
    return PointInRect(mapped.At(from + (to - from) * kSampleParameter));
  };
  double start = 0;
  bool inside = is_inside(0, cuts.front());
  for (size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i - 1] == cuts[i] || is_inside(cuts[i - 1], cuts[i]) == inside)
      continue;
    parts.push_back({piece.Between(start, cuts[i - 1]), inside});
    start = cuts[i - 1];
    inside = !inside;
  }
  parts.push_back({start == 0 ? piece : piece.Between(start, 1), inside});
}

std::vector<CRedactClipper::Part> CRedactClipper::SplitPathByRect(const Figure& figure) const {
  std::vector<Part> parts;
  for (const CRedactPiece& piece : figure.pieces)
    SplitPieceByRect(piece, parts);
  if (figure.pieces.empty())
    SplitPieceByRect({figure.start, figure.start}, parts);
  return parts;
}

std::optional<std::vector<StrokeRun>> CRedactClipper::CutStrokeOutsideRect(std::span<const CQX_PathPoint> path,
                                                                           bool dashed) const {
  std::vector<StrokeRun> runs;
  bool changed = false;
  for (Figure& figure : ReadFigures(path)) {
    const std::vector<Part> parts = SplitPathByRect(figure);
    if (std::ranges::none_of(parts, &Part::inside)) {
      runs.push_back({std::move(figure)});
      continue;
    }
    changed = true;
    const size_t first_run = runs.size();
    double distance = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!parts[i].inside) {
        if (i == 0 || parts[i - 1].inside)
          runs.push_back({{parts[i].piece.start()}, distance});
        runs.back().figure.pieces.push_back(parts[i].piece);
      }
      distance += dashed ? parts[i].piece.Length() : 0;
    }
    if (figure.closed && !dashed && !parts.front().inside && !parts.back().inside) {
      std::ranges::copy(runs[first_run].figure.pieces, std::back_inserter(runs.back().figure.pieces));
      runs.erase(runs.begin() + first_run);
    }
  }
  return changed ? std::optional(std::move(runs)) : std::nullopt;
}

// Leading a stretch around the rectangle in place of through it changes the winding number of no point outside. Inside,
// the number is then the same everywhere, and loops around the rectangle bring it to zero.
std::optional<std::vector<Figure>> CRedactClipper::ClipFillOutsideRect(std::span<const CQX_PathPoint> path,
                                                                       bool even_odd) const {
  std::vector<Figure> outline;
  if (!from_frame_)
    return outline;
  bool changed = false;
  int winding = 0;
  for (Figure& figure : ReadFigures(path)) {
    figure.Close();
    const std::vector<Part> parts = SplitPathByRect(figure);
    if (std::ranges::any_of(parts, &Part::inside)) {
      changed = true;
      figure = BridgeInsideParts(parts);
    }
    for (const CRedactPiece& piece : figure.pieces)
      winding += WindingAtCenter(piece.Mapped(to_frame_));
    if (!figure.pieces.empty())
      outline.push_back(std::move(figure));
  }
  const int loops = even_odd ? winding % 2 : winding;
  outline.insert(outline.end(), std::abs(loops), Loop(loops < 0));
  return changed || loops != 0 ? std::optional(std::move(outline)) : std::nullopt;
}

Figure CRedactClipper::BridgeInsideParts(std::span<const Part> parts) const {
  Figure figure;
  for (const Part& part : parts) {
    if (part.inside)
      continue;
    if (figure.pieces.empty())
      figure.start = part.piece.start();
    else
      WalkBoundary(part.piece.start(), figure);
    figure.pieces.push_back(part.piece);
  }
  if (!figure.pieces.empty())
    WalkBoundary(figure.start, figure);
  figure.closed = true;
  return figure;
}

// Always the shorter way round, which tells nothing of the way that the path took inside.
void CRedactClipper::WalkBoundary(PrecisePoint to, Figure& figure) const {
  const auto line_to = [&](PrecisePoint point) { figure.pieces.emplace_back(figure.pieces.back().end(), point); };
  if (figure.pieces.back().end() == to)
    return;
  const double from = PlaceOnBoundary(figure.pieces.back().end());
  const double way = std::remainder(PlaceOnBoundary(to) - from, kCorners);
  line_to(Inside(figure.pieces.back().end()));
  if (way > 0) {
    for (int corner = static_cast<int>(from) + 1; corner < from + way; ++corner)
      line_to(Corner(corner));
  } else if (way < 0) {
    for (int corner = static_cast<int>(std::ceil(from)) - 1; corner > from + way; --corner)
      line_to(Corner(corner));
  }
  line_to(Inside(to));
  line_to(to);
}

// From 0 to 4, counterclockwise from the lower left corner; whole numbers are the corners.
double CRedactClipper::PlaceOnBoundary(PrecisePoint point) const {
  const PrecisePoint in_frame = to_frame_.Transform(point);
  const double x = std::clamp((in_frame.x - left_) / (right_ - left_), 0.0, 1.0);
  const double y = std::clamp((in_frame.y - bottom_) / (top_ - bottom_), 0.0, 1.0);
  // The diagonals tell which edge is the nearest.
  if (y < x)
    return y < 1 - x ? x : 1 + y;
  return y > 1 - x ? 3 - x : 4 - y;
}

double CRedactClipper::Inset() const {
  return std::min(kEdgeAllowance + kWalkInset, std::min(right_ - left_, top_ - bottom_) / 4);
}

PrecisePoint CRedactClipper::Inside(PrecisePoint point) const {
  const PrecisePoint in_frame = to_frame_.Transform(point);
  const double inset = Inset();
  return from_frame_->Transform(
      {std::clamp(in_frame.x, left_ + inset, right_ - inset), std::clamp(in_frame.y, bottom_ + inset, top_ - inset)});
}

PrecisePoint CRedactClipper::Corner(int index) const {
  const double inset = Inset();
  const PrecisePoint corners[kCorners] = {{left_ + inset, bottom_ + inset},
                                          {right_ - inset, bottom_ + inset},
                                          {right_ - inset, top_ - inset},
                                          {left_ + inset, top_ - inset}};
  return from_frame_->Transform(corners[(index + kCorners) % kCorners]);
}

Figure CRedactClipper::Loop(bool counterclockwise) const {
  const int step = counterclockwise ? 1 : -1;
  Figure loop = {.start = Corner(0), .closed = true};
  for (int side = 0; side < kCorners; ++side)
    loop.pieces.emplace_back(Corner(side * step), Corner((side + 1) * step));
  return loop;
}

// The piece's signed crossings of the ray from the rectangle's centre to the right.
int CRedactClipper::WindingAtCenter(const CRedactPiece& in_frame, int depth) const {
  const PrecisePoint center = {(left_ + right_) / 2, (bottom_ + top_) / 2};
  const auto straddles = [&](double PrecisePoint::*coordinate) {
    const auto [low, high] = std::ranges::minmax(in_frame.points(), {}, coordinate);
    return low.*coordinate <= center.*coordinate && center.*coordinate <= high.*coordinate;
  };
  // A curve counts as its chord once its control points do not surround the centre.
  if (in_frame.is_curve() && depth < kMaxHalvings && straddles(&PrecisePoint::x) && straddles(&PrecisePoint::y))
    return WindingAtCenter(in_frame.Between(0, 0.5), depth + 1) + WindingAtCenter(in_frame.Between(0.5, 1), depth + 1);

  const PrecisePoint from = in_frame.start(), to = in_frame.end();
  const int rise = (to.y > center.y) - (from.y > center.y);
  const double side = (to.x - from.x) * (center.y - from.y) - (to.y - from.y) * (center.x - from.x);
  return side * rise > 0 ? rise : 0;
}

}  // namespace redaction
