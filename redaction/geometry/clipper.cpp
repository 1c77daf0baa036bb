#include "redaction/geometry/clipper.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/page/generator/content_numbers.h"
#include "graphics/path/bezier.h"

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
// A fill's runs hold at least this many pieces, so that a short path is not split into runs of one.
constexpr size_t kShortestRun = 16;
constexpr int kMaxHalvings = 16;
// Rounding moves a point mapped into a frame by far less than this share of the numbers that go into it.
constexpr double kRoundingShare = 1e-9;
// A point rounded to floats moves along its line by at most this share of its largest coordinate: four units in the
// last place.
constexpr double kFloatReach = 0x1p-22;

// The distance between two points as a path of floats holds them and content writes them: the short decimals of
// their floats.
double WrittenDistance(PrecisePoint from, PrecisePoint to) {
  const PointF a = from.Rounded(), b = to.Rounded();
  return std::hypot(content::Decimal(b.x) - content::Decimal(a.x), content::Decimal(b.y) - content::Decimal(a.y));
}

size_t PieceCount(const RunFigure& figure) {
  size_t count = 0;
  for (const PieceRun& run : figure.runs)
    count += run.pieces.size();
  return count;
}

PieceRun RunOf(const Figure& figure) {
  PieceRun run;
  for (const CRedactPiece& piece : figure.pieces)
    run.pieces.push_back(piece.Rounded());
  run.Measure();
  return run;
}

}  // namespace

double DashPattern::Period() const {
  return std::accumulate(lengths.begin(), lengths.end(), 0.0);
}

void PreciseBounds::Add(PrecisePoint point) {
  left = std::min(left, point.x);
  right = std::max(right, point.x);
  bottom = std::min(bottom, point.y);
  top = std::max(top, point.y);
}

void PreciseBounds::Add(const PreciseBounds& other) {
  Add(PrecisePoint{other.left, other.bottom});
  Add(PrecisePoint{other.right, other.top});
}

void PieceRun::Measure() {
  hull = {};
  const PointF first = pieces.front().start().Rounded();
  box = {first.x, first.x, first.y, first.y};
  for (const CRedactPiece& piece : pieces) {
    const std::array<PrecisePoint, 4>& points = piece.points();
    for (const PrecisePoint point : points)
      hull.Add(point);
    if (piece.is_curve()) {
      box.Union(QxBezierBounds({points[0].Rounded(), points[1].Rounded(), points[2].Rounded(), points[3].Rounded()}));
    } else {
      const PointF end = piece.end().Rounded();
      box.UpdateRect(end.x, end.y);
    }
  }
}

void RunFigure::Measure() {
  hull = {};
  hull.Add(start);
  for (const PieceRun& run : runs)
    hull.Add(run.hull);
}

std::optional<CRedactFill> CRedactFill::Read(std::span<const CQX_PathPoint> path) {
  if (!std::ranges::all_of(path,
                           [](const CQX_PathPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }))
    return std::nullopt;
  std::vector<Figure> figures = ReadFigures(path);
  // Runs as long as there are runs in all, so that a cut costs about the square root of the pieces.
  const size_t length = std::max(kShortestRun, static_cast<size_t>(std::sqrt(static_cast<double>(path.size()))));
  CRedactFill fill;
  for (Figure& figure : figures) {
    figure.Close();
    RunFigure& read = fill.figures_.emplace_back(RunFigure{figure.start, {}, {}});
    for (size_t first = 0; first < figure.pieces.size(); first += length) {
      const auto begin = figure.pieces.begin() + static_cast<ptrdiff_t>(first);
      PieceRun& run = read.runs.emplace_back();
      run.pieces.assign(begin, begin + static_cast<ptrdiff_t>(std::min(length, figure.pieces.size() - first)));
      run.Measure();
    }
    read.Measure();
    fill.size_ += figure.pieces.size();
  }
  fill.work_ = path.size();
  return fill;
}

bool CRedactFill::LiesInside(const CQX_AffineMatrix& to_frame, const CQX_RectF& box) {
  const auto inside = [&](PrecisePoint point) {
    ++work_;
    const PointF mapped = to_frame.Transform(point.Rounded());
    return box.Contains(mapped.x, mapped.y);
  };
  return std::ranges::all_of(figures_, [&](const RunFigure& figure) {
    return inside(figure.start) && std::ranges::all_of(figure.runs, [&](const PieceRun& run) {
             return std::ranges::all_of(
                 run.pieces, [&](const CRedactPiece& piece) { return std::ranges::all_of(piece.points(), inside); });
           });
  });
}

CQX_RectF CRedactFill::BoundingBox() {
  const PointF first = figures_.front().start.Rounded();
  CQX_RectF box(first.x, first.x, first.y, first.y);
  for (const RunFigure& figure : figures_) {
    const PointF start = figure.start.Rounded();
    box.UpdateRect(start.x, start.y);
    for (const PieceRun& run : figure.runs)
      box.Union(run.box);
    work_ += figure.runs.size();
  }
  return box;
}

std::vector<CQX_PathPoint> CRedactFill::Points() const {
  std::vector<CQX_PathPoint> points;
  for (const RunFigure& figure : figures_) {
    Figure written = {figure.start, {}, true};
    for (const PieceRun& run : figure.runs)
      std::ranges::copy(run.pieces, std::back_inserter(written.pieces));
    written.AppendTo(points);
  }
  return points;
}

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
                                                                           const DashPattern& dashes) const {
  const bool dashed = dashes.Period() > 0;
  std::vector<StrokeRun> runs;
  bool changed = false;
  std::vector<Part> parts;
  std::vector<Along> along;
  for (Figure& figure : ReadFigures(path)) {
    parts.clear();
    along.clear();
    SplitFigureByRect(figure, dashed, parts, along);
    if (std::ranges::none_of(parts, &Part::inside)) {
      runs.push_back({std::move(figure)});
      continue;
    }
    changed = true;
    const size_t first_run = runs.size();
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].inside)
        continue;
      if (i == 0 || parts[i - 1].inside) {
        runs.push_back({{parts[i].piece.start()}});
        if (dashed)
          BeginInPhase(dashes, parts, along, i, runs.back());
      }
      Figure& run = runs.back().figure;
      run.pieces.push_back(run.pieces.empty() && !parts[i].piece.is_curve()
                               ? CRedactPiece(run.start, parts[i].piece.end())
                               : parts[i].piece);
    }
    if (figure.closed && !dashed && !parts.front().inside && !parts.back().inside) {
      std::ranges::copy(runs[first_run].figure.pieces, std::back_inserter(runs.back().figure.pieces));
      runs.erase(runs.begin() + first_run);
    }
  }
  return changed ? std::optional(std::move(runs)) : std::nullopt;
}

void CRedactClipper::SplitFigureByRect(const Figure& figure, bool measured, std::vector<Part>& parts,
                                       std::vector<Along>& along) const {
  if (figure.pieces.empty()) {
    SplitPieceByRect({figure.start, figure.start}, parts);
    along.resize(parts.size());
    return;
  }
  double before = 0;
  for (const CRedactPiece& piece : figure.pieces) {
    const size_t first = parts.size();
    SplitPieceByRect(piece, parts);
    if (!measured)
      continue;
    // Readers lay dashes out along the line between the decimals written for its points, in double precision: a
    // length summed from floats misplaces them by enough to move an edge that lies on a quarter of a pixel.
    double within = 0;
    for (size_t i = first; i < parts.size(); ++i) {
      const double distance =
          before + (piece.is_curve() ? within : WrittenDistance(piece.start(), parts[i].piece.start()));
      along.push_back({distance, piece.is_curve() ? nullptr : &piece, before});
      within += piece.is_curve() ? parts[i].piece.Length() : 0;
    }
    before += piece.is_curve() ? within : WrittenDistance(piece.start(), piece.end());
  }
}

void CRedactClipper::BeginInPhase(const DashPattern& dashes, std::span<const Part> parts, std::span<const Along> along,
                                  size_t index, StrokeRun& run) const {
  const double period = dashes.Period();
  // What the pattern has used up of its period at a start, 0 where it begins the period as the subpath did, as near as
  // the start's float and the sum of the lengths before it tell.
  const auto used = [&](double distance, PrecisePoint start) {
    const double tolerance = std::max(kRoundingShare * (1 + std::abs(distance)),
                                      kFloatReach * std::max(std::abs(start.x), std::abs(start.y)));
    const double into = distance - std::floor(distance / period) * period;
    return into <= tolerance || period - into <= tolerance ? 0 : into;
  };
  run.distance = used(along[index].distance, run.figure.start);
  const CRedactPiece* line = along[index].line;
  if (run.distance == 0 || index == 0 || !line || along[index - 1].line != line)
    return;
  // Readers lay out each dash from the end of the one before, in their own arithmetic, which a run that begins within
  // a dash or gap lays out otherwise, by a bit that moves an edge on a quarter of a pixel; and poppler adjusts the
  // lines of a stroke to pixels only where all of them are upright, so a run drawn apart from the rest of its stroke
  // is drawn otherwise. So where its line under the rectangle reaches as far back, the run begins a period earlier,
  // where it is in phase with the subpath and stays in its stroke, or else where its dash or gap began.
  const double step = used(dashes.phase + run.distance, {});
  double step_start = 0;
  for (size_t k = 0; k < dashes.lengths.size() && step_start + dashes.lengths[k] <= step; ++k)
    step_start += dashes.lengths[k];
  const PointF from = line->start().Rounded(), to = line->end().Rounded();
  const PrecisePoint written_from = {content::Decimal(from.x), content::Decimal(from.y)};
  const PrecisePoint written_to = {content::Decimal(to.x), content::Decimal(to.y)};
  const double length = std::hypot(written_to.x - written_from.x, written_to.y - written_from.y);
  const double into_line = along[index].distance - along[index].line_start;
  const double inside = WrittenDistance(parts[index - 1].piece.start(), parts[index].piece.start());
  for (const double back : {run.distance, step - step_start}) {
    if (!(back > 0) || !(length > 0) || !(back <= into_line) || !(back <= inside))
      continue;
    const double share = (into_line - back) / length;
    const PrecisePoint start = {written_from.x + (written_to.x - written_from.x) * share,
                                written_from.y + (written_to.y - written_from.y) * share};
    if (!PointInRect(to_frame_.Transform(start)))
      continue;
    run.figure.start = start;
    run.distance = used(along[index].line_start + WrittenDistance(line->start(), start), start);
    return;
  }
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

bool CRedactClipper::ClipFillInRuns(CRedactFill& fill, bool even_odd) const {
  if (!from_frame_) {
    fill.figures_.clear();
    fill.size_ = 0;
    return true;
  }
  bool changed = false;
  int winding = 0;
  std::vector<std::vector<Part>> parts;
  std::vector<bool> touched;
  for (RunFigure& figure : fill.figures_) {
    ++fill.work_;
    const bool near_rect = NearRect(figure.hull);
    if (!near_rect && !NearWindingRay(figure.hull))
      continue;
    parts.assign(figure.runs.size(), {});
    touched.assign(figure.runs.size(), false);
    bool inside = false;
    for (size_t i = 0; near_rect && i < figure.runs.size(); ++i) {
      ++fill.work_;
      if (!NearRect(figure.runs[i].hull))
        continue;
      for (const CRedactPiece& piece : figure.runs[i].pieces)
        SplitPieceByRect(piece, parts[i]);
      fill.work_ += figure.runs[i].pieces.size();
      inside = inside || std::ranges::any_of(parts[i], &Part::inside);
    }
    if (inside) {
      changed = true;
      fill.size_ -= PieceCount(figure);
      if (!BridgeRuns(figure, parts, touched)) {
        figure.runs.clear();
        continue;
      }
      fill.size_ += PieceCount(figure);
    }
    for (size_t i = 0; i < figure.runs.size(); ++i) {
      ++fill.work_;
      if (touched[i] || NearWindingRay(figure.runs[i].hull))
        winding += WindingOfRun(figure.runs[i], fill);
    }
    if (!inside)
      continue;
    figure.start = PrecisePoint::From(figure.start.Rounded());
    for (size_t i = 0; i < figure.runs.size(); ++i) {
      if (!touched[i])
        continue;
      for (CRedactPiece& piece : figure.runs[i].pieces)
        piece = piece.Rounded();
      figure.runs[i].Measure();
    }
    figure.Measure();
  }
  std::erase_if(fill.figures_, [](const RunFigure& figure) { return figure.runs.empty(); });
  const int loops = even_odd ? winding % 2 : winding;
  for (int i = 0; i < std::abs(loops); ++i) {
    const Figure loop = Loop(loops < 0);
    RunFigure& added =
        fill.figures_.emplace_back(RunFigure{PrecisePoint::From(loop.start.Rounded()), {RunOf(loop)}, {}});
    added.Measure();
    fill.size_ += loop.pieces.size();
  }
  return changed || loops != 0;
}

bool CRedactClipper::BridgeRuns(RunFigure& figure, std::vector<std::vector<Part>>& parts,
                                std::vector<bool>& touched) const {
  std::vector<PieceRun> runs;
  std::vector<bool> walked;
  std::optional<PrecisePoint> start;
  PrecisePoint last;
  for (size_t i = 0; i < figure.runs.size(); ++i) {
    PieceRun& run = figure.runs[i];
    if (parts[i].empty()) {
      // Far outside, as it was, unless a walk now leads to it.
      std::vector<CRedactPiece> walk;
      if (!start)
        start = run.pieces.front().start();
      else
        WalkBoundary(last, run.pieces.front().start(), walk);
      walked.push_back(!walk.empty());
      if (!walk.empty()) {
        std::ranges::copy(run.pieces, std::back_inserter(walk));
        run.pieces = std::move(walk);
      }
      last = run.pieces.back().end();
      runs.push_back(std::move(run));
      continue;
    }
    PieceRun cut;
    for (const Part& part : parts[i]) {
      if (part.inside)
        continue;
      if (!start)
        start = part.piece.start();
      else
        WalkBoundary(last, part.piece.start(), cut.pieces);
      cut.pieces.push_back(part.piece);
      last = part.piece.end();
    }
    if (!cut.pieces.empty()) {
      runs.push_back(std::move(cut));
      walked.push_back(true);
    }
  }
  if (!start)
    return false;
  WalkBoundary(last, *start, runs.back().pieces);
  walked.back() = true;
  figure.start = *start;
  figure.runs = std::move(runs);
  touched = std::move(walked);
  return true;
}

PreciseBounds CRedactClipper::InFrame(const PreciseBounds& hull) const {
  PreciseBounds mapped;
  for (const PrecisePoint corner : {PrecisePoint{hull.left, hull.bottom}, PrecisePoint{hull.right, hull.bottom},
                                    PrecisePoint{hull.left, hull.top}, PrecisePoint{hull.right, hull.top}})
    mapped.Add(to_frame_.Transform(corner));
  const PreciseMatrix& m = to_frame_;
  const double reach = std::max({std::abs(hull.left), std::abs(hull.right), std::abs(hull.bottom), std::abs(hull.top)});
  const double size = (std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d)) * reach + std::abs(m.e) +
                      std::abs(m.f) + std::max({std::abs(left_), std::abs(right_), std::abs(bottom_), std::abs(top_)});
  const double margin = size * kRoundingShare + std::numeric_limits<double>::min();
  return {mapped.left - margin, mapped.right + margin, mapped.bottom - margin, mapped.top + margin};
}

bool CRedactClipper::NearRect(const PreciseBounds& hull) const {
  const PreciseBounds in_frame = InFrame(hull);
  return !(in_frame.right < left_ || in_frame.left > right_ || in_frame.top < bottom_ || in_frame.bottom > top_);
}

// The ray goes to the right from the centre, and only a piece that crosses its line to the right of the centre counts.
bool CRedactClipper::NearWindingRay(const PreciseBounds& hull) const {
  const PreciseBounds in_frame = InFrame(hull);
  const double x = (left_ + right_) / 2, y = (bottom_ + top_) / 2;
  return !(in_frame.top < y || in_frame.bottom > y || in_frame.right < x);
}

int CRedactClipper::WindingOfRun(const PieceRun& run, CRedactFill& fill) const {
  fill.work_ += run.pieces.size();
  int winding = 0;
  for (const CRedactPiece& piece : run.pieces)
    winding += WindingAtCenter(piece.Mapped(to_frame_));
  return winding;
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
  WalkBoundary(figure.pieces.back().end(), to, figure.pieces);
}

void CRedactClipper::WalkBoundary(PrecisePoint start, PrecisePoint to, std::vector<CRedactPiece>& pieces) const {
  PrecisePoint at = start;
  const auto line_to = [&](PrecisePoint point) {
    pieces.emplace_back(at, point);
    at = point;
  };
  if (start == to)
    return;
  const double from = PlaceOnBoundary(start);
  const double way = std::remainder(PlaceOnBoundary(to) - from, kCorners);
  line_to(Inside(start));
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
