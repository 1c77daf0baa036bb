#include "redaction/cut/path_cut.h"

#include <cmath>
#include <new>
#include <numeric>

#include "redaction/geometry/clipper.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

using PathObjects = std::vector<std::unique_ptr<VUZE_PathObject>>;

// A shape that reaches less far than this into an area is only covered; one that is narrower is a hairline.
constexpr float kLeastOverlap = 1;
constexpr float kTouching = 0.01f;
constexpr float kNegligible = 0.001f;

// Both rectangles are in the area's frame.
bool PathTouchesArea(const CQX_RectF& object, const CQX_RectF& area) {
  CQX_RectF common = object;
  common.Intersect(area);
  const auto touches = [](float edge, float other) { return std::abs(edge - other) < kTouching; };
  if (common.Width() < kNegligible && common.Height() < kNegligible)
    return false;
  if (object.Width() < kLeastOverlap)
    return !touches(object.left, area.right) && !touches(object.right, area.left);
  if (object.Height() < kLeastOverlap)
    return !touches(object.top, area.bottom) && !touches(object.bottom, area.top);
  return common.Width() >= kLeastOverlap && common.Height() >= kLeastOverlap;
}

bool LiesInside(std::span<const CQX_PathPoint> points, const CQX_AffineMatrix& to_frame, const CQX_RectF& box) {
  return std::ranges::all_of(points, [&](const CQX_PathPoint& point) {
    const PointF mapped = to_frame.Transform(point.Position());
    return box.Contains(mapped.x, mapped.y);
  });
}

// Adds a copy of `original` with other points that is only filled or only stroked. None without points.
VUZE_PathObject* AddPiece(const VUZE_PathObject& original, PaintTarget paint, std::span<const CQX_PathPoint> points,
                          PathObjects& pieces) {
  if (points.empty())
    return nullptr;
  VUZE_PathObject& piece = *pieces.emplace_back(CloneKind(original));
  piece.stroke = paint == PaintTarget::Stroke;
  if (piece.stroke)
    piece.fill_type = FillType::None;
  if (!piece.path.Emplace().AppendPoints(points))
    throw std::bad_alloc();
  piece.ComputeBBox();
  return &piece;
}

// The length after which the dashes repeat; 0 for a solid line. ISO 32000-1, 8.4.3.6.
double DashPeriod(const VUZE_PathObject& path) {
  if (!path.stroke_state)
    return 0;
  const std::vector<float>& dashes = path.stroke_state->dashes;
  return std::accumulate(dashes.begin(), dashes.end(), 0.0) * (dashes.size() % 2 ? 2 : 1);
}

// A run that begins within its subpath needs an object of its own, for the phase that keeps its dashes in place.
void AddStrokePieces(const VUZE_PathObject& original, std::span<const StrokeRun> runs, PathObjects& pieces) {
  std::vector<CQX_PathPoint> in_phase;
  for (const StrokeRun& run : runs) {
    if (!(run.distance > 0)) {
      run.figure.AppendTo(in_phase);
      continue;
    }
    std::vector<CQX_PathPoint> points;
    run.figure.AppendTo(points);
    if (VUZE_PathObject* piece = AddPiece(original, PaintTarget::Stroke, points, pieces)) {
      CQX_StrokeState& stroke = piece->stroke_state.GetWritable();
      stroke.dash_phase = static_cast<float>(std::fmod(stroke.dash_phase + run.distance, DashPeriod(original)));
      // Some viewers take the phase modulo the array's sum, so an odd array is written out twice.
      if (stroke.dashes.size() % 2)
        std::ranges::copy(original.stroke_state->dashes, std::back_inserter(stroke.dashes));
    }
  }
  AddPiece(original, PaintTarget::Stroke, in_phase, pieces);
}

Remains<VUZE_PathObject> CutAtArea(const VUZE_PathObject& path, const CRedactionArea& area, const AreasAt& at) {
  const std::span<const CQX_PathPoint> points = path.path->GetPoints();
  const CQX_AffineMatrix to_frame = path.matrix * at.ToFrame(area);
  RequireFinite(to_frame);
  if (LiesInside(points, to_frame, area.box))
    return PathObjects();
  if (!PathTouchesArea(at.ToFrame(area).MapRect(path.bbox), area.box))
    return std::nullopt;

  const CRedactClipper clipper(area.box, to_frame);
  const bool fills = path.fill_type != FillType::None;
  const auto outline = fills ? clipper.ClipFillOutsideRect(points, path.fill_type == FillType::EvenOdd) : std::nullopt;
  const auto runs = path.stroke || !fills ? clipper.CutStrokeOutsideRect(points, DashPeriod(path) > 0) : std::nullopt;
  if (!outline && !runs)
    return std::nullopt;

  PathObjects pieces;
  if (outline) {
    std::vector<CQX_PathPoint> kept;
    for (const Figure& figure : *outline)
      figure.AppendTo(kept);
    AddPiece(path, PaintTarget::Fill, kept, pieces);
  } else if (fills) {
    AddPiece(path, PaintTarget::Fill, points, pieces);
  }
  if (path.stroke && runs)
    AddStrokePieces(path, *runs, pieces);
  else if (path.stroke)
    AddPiece(path, PaintTarget::Stroke, points, pieces);
  return pieces;
}

PathObjects CutEachAtArea(PathObjects paths, const CRedactionArea& area, const AreasAt& at) {
  PathObjects result;
  for (std::unique_ptr<VUZE_PathObject>& path : paths) {
    if (Remains<VUZE_PathObject> pieces = CutAtArea(*path, area, at))
      std::ranges::move(*pieces, std::back_inserter(result));
    else
      result.push_back(std::move(path));
  }
  return result;
}

}  // namespace

Remains<VUZE_PathObject> RedactPathObject(const VUZE_PathObject& path, const AreasAt& at) {
  if (!path.path)
    return std::nullopt;
  Remains<VUZE_PathObject> remains;
  for (const CRedactionArea* area : at.areas)
    remains = remains ? CutEachAtArea(std::move(*remains), *area, at) : CutAtArea(path, *area, at);
  return remains;
}

}  // namespace redaction
