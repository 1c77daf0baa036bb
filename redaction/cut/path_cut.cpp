#include "redaction/cut/path_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <numeric>

#include "content/page/generator/content_numbers.h"
#include "graphics/raster/path_conversion.h"
#include "redaction/cut/page_cut.h"
#include "redaction/geometry/clipper.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

using PathObjects = std::vector<std::unique_ptr<VUZE_PathObject>>;

// A shape that reaches less far than this into an area is only covered; one that is narrower is a hairline.
constexpr float kLeastOverlap = 1;
constexpr float kTouching = 0.01f;
constexpr float kNegligible = 0.001f;
// What a piece, run or point that the cut of a fill visits costs, in glyph tests: about 40 ns.
constexpr uint64_t kFillPieceWork = 5;
// How many pieces the cuts of a fill may add to it, about 300 MB: areas that overlap in a dense part of it each add
// their walks to those of the others.
constexpr size_t kMostAddedPieces = size_t{1} << 22;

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
  VUZE_PathObject& piece = *pieces.emplace_back(original.CloneWithPoints(points));
  piece.stroke = paint == PaintTarget::Stroke;
  if (piece.stroke)
    piece.fill_type = FillType::None;
  piece.ComputeBBox();
  return &piece;
}

// The dashes as readers lay them out. ISO 32000-1, 8.4.3.6.
DashPattern DashesOf(const VUZE_PathObject& path) {
  DashPattern pattern;
  if (!path.stroke_state)
    return pattern;
  const std::vector<float>& dashes = path.stroke_state->dashes;
  for (size_t copies = dashes.size() % 2 ? 2 : 1; copies > 0; --copies)
    std::ranges::transform(dashes, std::back_inserter(pattern.lengths),
                           [](float dash) { return content::Decimal(dash); });
  pattern.phase = content::Decimal(path.stroke_state->dash_phase);
  return pattern;
}

// The length after which the dashes repeat; 0 for a solid line.
double DashPeriod(const VUZE_PathObject& path) {
  return DashesOf(path).Period();
}

// Adds the run as an object of its own, with the phase that keeps its dashes in place.
void AddPhasedPiece(const VUZE_PathObject& original, const StrokeRun& run, PathObjects& pieces) {
  std::vector<CQX_PathPoint> points;
  run.figure.AppendTo(points);
  if (VUZE_PathObject* piece = AddPiece(original, PaintTarget::Stroke, points, pieces)) {
    CQX_StrokeState& stroke = piece->stroke_state.GetWritable();
    const DashPattern dashes = DashesOf(original);
    stroke.dash_phase = static_cast<float>(std::fmod(dashes.phase + run.distance, dashes.Period()));
    // Some viewers take the phase modulo the array's sum, so an odd array is written out twice.
    if (stroke.dashes.size() % 2)
      std::ranges::copy(original.stroke_state->dashes, std::back_inserter(stroke.dashes));
  }
}

// A run that begins within its subpath needs an object of its own, for the phase that keeps its dashes in place.
void AddStrokePieces(const VUZE_PathObject& original, std::span<const StrokeRun> runs, PathObjects& pieces) {
  std::vector<CQX_PathPoint> in_phase;
  for (const StrokeRun& run : runs) {
    if (run.distance > 0)
      AddPhasedPiece(original, run, pieces);
    else
      run.figure.AppendTo(in_phase);
  }
  AddPiece(original, PaintTarget::Stroke, in_phase, pieces);
}

}  // namespace

Stretch StretchOf(const CQX_AffineMatrix& m) {
  const double a = m.a, b = m.b, c = m.c, d = m.d;
  const double sum = a * a + b * b + c * c + d * d;
  const double area = std::abs(a * d - b * c);
  const double most = std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * area * area, 0.0))) / 2);
  return {most, most > 0 ? area / most : 0};
}

namespace {

const CQX_StrokeState& PenOf(const VUZE_PathObject& path) {
  static const CQX_StrokeState kDefaultPen;
  return path.stroke_state ? *path.stroke_state : kDefaultPen;
}

// Whether painting the stroke twice over looks as painting it once.
bool RepaintsAlike(const VUZE_PathObject& path) {
  const VUZE_ExtStateData* general = path.ext_state().Get();
  const bool opaque =
      !general || (general->stroke_alpha == 1 && general->blend_mode == QxBlendMode::Normal && !general->soft_mask);
  // A pattern may hold transparent content.
  return opaque && !(path.color_state && path.color_state->stroke.value.IsPattern());
}

// The outline of a stroke, in the path's space, as nonzero winding fills it.
class StrokeOutliner {
 public:
  // None for a stroke that this cannot outline: one too thin to be drawn at its width, or one that some viewers draw
  // otherwise than its outline would be.
  static std::optional<StrokeOutliner> For(const VUZE_PathObject& path, const CQX_AffineMatrix& to_frame) {
    const CQX_StrokeState& pen = PenOf(path);
    const Stretch stretch = StretchOf(to_frame);
    if (!std::isfinite(stretch.most) || !(pen.line_width * stretch.least >= kThinnestOutlined) ||
        !std::isfinite(pen.line_width))
      return std::nullopt;
    return StrokeOutliner(pen, std::min(kOutlineDetail * stretch.most, double{kDeviceLimit} / pen.line_width));
  }

  // None when the outline would be too large.
  std::optional<CQX_Path> Outline(std::span<const CQX_PathPoint> points) {
    std::optional<CQX_Path> outline = OutlineWithin(points, points_left_);
    if (outline)
      points_left_ -= outline->GetPointCount();
    return outline;
  }

  // How many points the outline of these points has alone; more than the outlines of a stroke may have together where
  // it cannot be made.
  size_t PointsOf(std::span<const CQX_PathPoint> points) const {
    const std::optional<CQX_Path> outline = OutlineWithin(points, kMostPoints);
    return outline ? outline->GetPointCount() : kMostPoints + 1;
  }

  // Whether outlines of figures of these many points in all can be made one after another.
  static bool Holds(size_t points) { return points <= kMostPoints; }

  float scale() const { return scale_; }

 private:
  // A line narrower than a device pixel is drawn a pixel wide, and its outline would be thinner than that; at 72 dpi,
  // a unit of the page is a pixel.
  static constexpr double kThinnestOutlined = 1;
  // The outline is made where a unit is at most this part of a unit of the page, and is then as close as a sixtieth.
  static constexpr double kOutlineDetail = 16;
  static constexpr size_t kMostPoints = size_t{1} << 20;

  StrokeOutliner(const CQX_StrokeState& pen, double scale) : pen_(pen), scale_(static_cast<float>(scale)) {}

  std::optional<CQX_Path> OutlineWithin(std::span<const CQX_PathPoint> points, size_t most_points) const {
    CQX_Path path;
    if (!path.AppendPoints(points))
      throw std::bad_alloc();
    return QxStrokeOutline(path, pen_, scale_, most_points);
  }

  const CQX_StrokeState& pen_;
  float scale_;
  size_t points_left_ = kMostPoints;
};

// The points of each figure that begins with a move.
std::vector<std::span<const CQX_PathPoint>> SplitAtMoves(std::span<const CQX_PathPoint> points) {
  std::vector<std::span<const CQX_PathPoint>> figures;
  size_t start = 0;
  for (size_t i = 1; i <= points.size(); ++i) {
    if (i == points.size() || points[i].IsMove()) {
      figures.push_back(points.subspan(start, i - start));
      start = i;
    }
  }
  return figures;
}

// Adds what stays of the fill; answers whether that is less than all of it.
bool CutFill(const VUZE_PathObject& path, const CRedactClipper& clipper, bool inside, PathObjects& pieces) {
  if (inside)
    return true;
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  const auto outline = clipper.ClipFillOutsideRect(points, path.fill_type == FillType::EvenOdd);
  if (!outline) {
    AddPiece(path, PaintTarget::Fill, points, pieces);
    return false;
  }
  std::vector<CQX_PathPoint> kept;
  for (const Figure& figure : *outline)
    figure.AppendTo(kept);
  AddPiece(path, PaintTarget::Fill, kept, pieces);
  return true;
}

// A fill of the outline in the stroke's paint.
void AddOutlinePiece(const VUZE_PathObject& original, std::span<const CQX_PathPoint> outline, PathObjects& pieces) {
  VUZE_PathObject* piece = AddPiece(original, PaintTarget::Fill, outline, pieces);
  if (!piece)
    return;
  piece->fill_type = FillType::Winding;
  if (piece->color_state) {
    VUZE_ColorStateData& colors = piece->color_state.GetWritable();
    colors.fill = colors.stroke;
  }
  if (piece->ext_state()) {
    VUZE_ExtStateData& general = piece->WritableContext().ext_state.GetWritable();
    general.fill_alpha = general.stroke_alpha;
    general.fill_overprint = general.stroke_overprint;
  }
}

// Cuts the stroke's outline in place of its line. Figures whose outline does not meet the area stay strokes, unless
// painting them apart from the rest would look otherwise. None when the stroke cannot be outlined.
std::optional<bool> CutStrokeOutline(const VUZE_PathObject& path, const CRedactClipper& clipper,
                                     const CQX_AffineMatrix& to_frame, PathObjects& pieces) {
  std::optional<StrokeOutliner> outliner = StrokeOutliner::For(path, to_frame);
  if (!outliner)
    return std::nullopt;
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  std::vector<CQX_PathPoint> stroked, filled;
  bool changed = false;
  for (const std::span<const CQX_PathPoint> figure : RepaintsAlike(path) ? SplitAtMoves(points) : std::vector{points}) {
    const std::optional<CQX_Path> outline = outliner->Outline(figure);
    if (!outline)
      return std::nullopt;
    const auto kept = clipper.ClipFillOutsideRect(outline->GetPoints(), false);
    if (!kept) {
      std::ranges::copy(figure, std::back_inserter(stroked));
      continue;
    }
    changed = true;
    for (const Figure& part : *kept)
      part.AppendTo(filled);
  }
  if (!changed) {
    AddPiece(path, PaintTarget::Stroke, points, pieces);
    return false;
  }
  AddPiece(path, PaintTarget::Stroke, stroked, pieces);
  AddOutlinePiece(path, filled, pieces);
  return true;
}

// Parts the line of a path that paints nothing, which leaves no pieces.
bool CutUnpainted(const VUZE_PathObject& path, const CRedactClipper& clipper, bool inside) {
  return inside || clipper.CutStrokeOutsideRect(path.path.GetPoints()).has_value();
}

// How far from its line, in the area's frame, the stroke paints at most, joins that reach further aside.
float Reach(const VUZE_PathObject& path, const CQX_AffineMatrix& to_frame) {
  const CQX_StrokeState& pen = PenOf(path);
  const double reach = std::abs(pen.line_width) / 2 * StretchOf(to_frame).most *
                       (pen.line_cap == LineCap::Square ? std::numbers::sqrt2 : 1);
  return std::isfinite(reach) ? static_cast<float>(reach) : std::numeric_limits<float>::max();
}

CQX_RectF Grown(CQX_RectF rect, float by) {
  rect.Inflate(by, by);
  return rect;
}

// The direction in which a piece leaves its start, or arrives at its end.
PrecisePoint Tangent(const CRedactPiece& piece, bool at_end) {
  const std::array<PrecisePoint, 4>& p = piece.points();
  for (int k = 1; k < 4; ++k) {
    const PrecisePoint from = at_end ? p[3 - k] : p[0], to = at_end ? p[3] : p[k];
    if (from != to)
      return {to.x - from.x, to.y - from.y};
  }
  return {};
}

// Whether a miter join whose corner lies deeper in the area than `reach` has its point outside it.
bool HasMiterOutside(const CQX_StrokeState& pen, std::span<const CQX_PathPoint> points,
                     const CQX_AffineMatrix& to_frame, const CQX_RectF& area, float reach) {
  if (pen.line_join != LineJoin::Miter)
    return false;
  const CQX_RectF deep = Grown(area, -reach);
  const PreciseMatrix matrix = PreciseMatrix::From(to_frame);
  const auto miter_outside = [&](const CRedactPiece& before, const CRedactPiece& after) {
    const PrecisePoint corner = before.end(), in = Tangent(before, true), out = Tangent(after, false);
    const double in_length = std::hypot(in.x, in.y), out_length = std::hypot(out.x, out.y);
    const PrecisePoint at = matrix.Transform(corner);
    if (!(in_length > 0 && out_length > 0) || !deep.Contains(static_cast<float>(at.x), static_cast<float>(at.y)))
      return false;
    // ISO 32000-1, 8.4.3.5: the miter is the half width over the sine of half the angle between the segments.
    const PrecisePoint bisector = {in.x / in_length - out.x / out_length, in.y / in_length - out.y / out_length};
    const double cosine_of_half_turn =
        std::sqrt(std::max(0.0, (1 + (in.x * out.x + in.y * out.y) / (in_length * out_length)) / 2));
    const double bisector_length = std::hypot(bisector.x, bisector.y);
    if (!(cosine_of_half_turn * pen.miter_limit >= 1) || !(bisector_length > 0))
      return false;
    const double length = std::abs(pen.line_width) / 2 / cosine_of_half_turn / bisector_length;
    const PrecisePoint tip = matrix.Transform({corner.x + bisector.x * length, corner.y + bisector.y * length});
    return !area.Contains(static_cast<float>(tip.x), static_cast<float>(tip.y));
  };
  for (const Figure& figure : ReadFigures(points)) {
    for (size_t i = 1; i < figure.pieces.size(); ++i) {
      if (miter_outside(figure.pieces[i - 1], figure.pieces[i]))
        return true;
    }
    if (figure.closed && figure.pieces.size() > 1 && miter_outside(figure.pieces.back(), figure.pieces.front()))
      return true;
  }
  return false;
}

// Everything but the area, in the holder's space, around all that the path paints.
VUZE_PathRef OutsideOf(const CRedactionArea& area, const AreasAt& at, const CQX_RectF& path_bounds) {
  CQX_RectF outer = path_bounds;
  outer.Union(area.box);
  outer.Inflate(1, 1);
  // A bound that is no number would clip away all of the stroke.
  constexpr float kFar = 1e7f;
  if (!std::isfinite(outer.Width()) || !std::isfinite(outer.Height()))
    outer = CQX_RectF(-kFar, kFar, -kFar, kFar);
  VUZE_PathRef clip;
  CQX_Path& shape = clip.Emplace();
  if (!shape.AppendRect(outer.left, outer.bottom, outer.right, outer.top) ||
      !shape.AppendRect(area.box.left, area.box.bottom, area.box.right, area.box.top))
    throw std::bad_alloc();
  const CQX_AffineMatrix from_frame = at.ToFrame(area).Inverse();
  shape.Transform(&from_frame);
  return clip;
}

// Keeps of the stroke's line what lies outside the area or within the stroke's reach of its edge, clipped to the
// outside: there it is drawn as before, and the stroke's pixels stay exactly as they were. The line deeper inside goes.
// A miter from deeper inside that shows outside is kept by cutting the stroke's outline instead.
bool CutStroke(const VUZE_PathObject& path, const CRedactionArea& area, const AreasAt& at,
               const CQX_AffineMatrix& to_frame, const CQX_RectF& bounds, PathObjects& pieces) {
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  const float reach = Reach(path, to_frame);
  // Viewers paint a line at least a pixel wide, and a pixel may be a point.
  constexpr float kThinnestPainted = 1;
  const float kept = std::max(reach, kThinnestPainted);
  const CQX_RectF near = Grown(area.box, reach);
  const bool meets =
      LiesInside(points, to_frame, near) || CRedactClipper(near, to_frame).CutStrokeOutsideRect(points).has_value();
  if (meets && HasMiterOutside(PenOf(path), points, to_frame, area.box, kept)) {
    if (const std::optional<bool> outlined =
            CutStrokeOutline(path, CRedactClipper(area.box, to_frame), to_frame, pieces))
      return *outlined;
  }
  if (!meets) {
    AddPiece(path, PaintTarget::Stroke, points, pieces);
    return false;
  }
  const size_t first = pieces.size();
  const CQX_RectF deep = Grown(area.box, -kept);
  if (deep.Width() > 0 && deep.Height() > 0 && LiesInside(points, to_frame, deep))
    return true;
  const auto runs = deep.Width() > 0 && deep.Height() > 0
                        ? CRedactClipper(deep, to_frame).CutStrokeOutsideRect(points, DashesOf(path))
                        : std::nullopt;
  if (runs)
    AddStrokePieces(path, *runs, pieces);
  else
    AddPiece(path, PaintTarget::Stroke, points, pieces);
  const VUZE_PathRef outside = OutsideOf(area, at, bounds);
  for (size_t i = first; i < pieces.size(); ++i)
    pieces[i]->WritableContext().clip_path.AppendPath(outside, FillType::EvenOdd);
  return true;
}

Remains<VUZE_PathObject> CutAtArea(const VUZE_PathObject& path, const CRedactionArea& area, const AreasAt& at) {
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(area);
  RequireFinite(to_frame);
  const CQX_RectF bounds = at.ToFrame(area).MapRect(path.bbox);
  if (area.box.Contains(bounds))
    return PathObjects();
  const bool inside = LiesInside(points, to_frame, area.box);
  if (!inside && !PathTouchesArea(bounds, area.box))
    return std::nullopt;

  const CRedactClipper clipper(area.box, to_frame);
  const bool fills = path.fill_type != FillType::None;
  PathObjects pieces;
  bool changed = fills && CutFill(path, clipper, inside, pieces);
  if (path.stroke)
    changed = CutStroke(path, area, at, to_frame, bounds, pieces) || changed;
  else if (!fills)
    changed = CutUnpainted(path, clipper, inside);
  return changed ? std::optional(std::move(pieces)) : std::nullopt;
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

// A path that is only filled is cut at all its areas in turn, as cutting it at one and the result at the next would cut
// it; but each area visits only the runs of pieces near it, and near the line along which it counts the winding.
Remains<VUZE_PathObject> CutFillAtAreas(const VUZE_PathObject& path, CRedactFill fill, const AreasAt& at,
                                        const SpendWork& spend) {
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  const size_t most_pieces = fill.size() + kMostAddedPieces;
  bool rewritten = false;
  uint64_t spent = 0;
  for (const CRedactionArea* area : at.areas) {
    const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(*area);
    RequireFinite(to_frame);
    const CQX_RectF bounds =
        at.ToFrame(*area).MapRect(rewritten ? path.matrix->MapRect(fill.BoundingBox()) : path.bbox);
    if (area->box.Contains(bounds) ||
        (rewritten ? fill.LiesInside(to_frame, area->box) : LiesInside(points, to_frame, area->box)))
      return PathObjects();
    if (PathTouchesArea(bounds, area->box))
      rewritten |= CRedactClipper(area->box, to_frame).ClipFillInRuns(fill, path.fill_type == FillType::EvenOdd);
    spend((fill.work() - spent) * kFillPieceWork);
    spent = fill.work();
    if (fill.size() > most_pieces)
      throw CutTooCostly();
    if (fill.empty())
      return PathObjects();
  }
  if (!rewritten)
    return std::nullopt;
  PathObjects pieces;
  AddPiece(path, PaintTarget::Fill, fill.Points(), pieces);
  return pieces;
}

// A stroke of many subpaths that is cut at one area after another, as CutAtArea would cut it and then the stroke that
// it leaves at the next area. Its subpaths are held apart, each with the box around its points, so that an area walks
// only those near it, and the rest of the stroke is written out once at the end. A cut of a subpath rewrites it as the
// cut of the whole path would (in figures of its own, each from a move), and cuts rewrite every subpath once.
class SubpathStroke {
 public:
  enum class Outcome { Untouched, Changed, Gone, CutWhole };

  // None for a path that this does not hold: one that fills too, without points, or with a point that is no number. A
  // stroke of one subpath is held too: the first area that cuts it parts it into subpaths.
  static std::optional<SubpathStroke> For(const VUZE_PathObject& path) {
    if (!path.stroke || path.fill_type != FillType::None)
      return std::nullopt;
    const std::span<const CQX_PathPoint> points = path.path.GetPoints();
    if (!std::ranges::all_of(
            points, [](const CQX_PathPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }))
      return std::nullopt;
    const std::vector<std::span<const CQX_PathPoint>> spans = SplitAtMoves(points);
    if (spans.empty())
      return std::nullopt;
    SubpathStroke stroke(path);
    stroke.subpaths_.reserve(spans.size());
    for (const std::span<const CQX_PathPoint> span : spans)
      stroke.subpaths_.push_back(Subpath::Of(span));
    return stroke;
  }

  // Cuts the stroke at the area. The pieces drawn before the rest, dashed runs that begin within their subpath, are
  // appended to `before`, and the fill of the outlines that the area cuts, drawn after the rest, to `after`. CutWhole,
  // with nothing changed, where the area would cut the outline of the stroke as one figure.
  Outcome CutAt(const CRedactionArea& area, const AreasAt& at, PathObjects& before, PathObjects& after) {
    const CQX_AffineMatrix to_frame = *original_.matrix * at.ToFrame(area);
    RequireFinite(to_frame);
    const CQX_RectF bounds = at.ToFrame(area).MapRect(bbox_);
    if (area.box.Contains(bounds))
      return Outcome::Gone;
    const Reaches reaches(Pen(), to_frame, area.box);
    const std::vector<size_t> close = Near(to_frame, reaches.near);
    if (!PathTouchesArea(bounds, area.box) && !AllInside(close, to_frame, area.box))
      return Outcome::Untouched;
    if (!Meets(close, to_frame, reaches.near))
      return Outcome::Untouched;
    if (HasMiterOutside(close, to_frame, area.box, reaches.kept)) {
      if (const std::optional<Outcome> outlined = CutOutlines(area, to_frame, after))
        return *outlined;
    }
    if (reaches.deep && AllInside(close, to_frame, *reaches.deep))
      return Outcome::Gone;
    const std::vector<Cut> cuts = reaches.deep ? CutLines(close, to_frame, *reaches.deep) : std::vector<Cut>();
    Hold();
    const size_t first = before.size();
    if (!cuts.empty())
      Rewrite(cuts, before);
    ClipToOutside(OutsideOf(area, at, bounds), std::span(before).subspan(first));
    return Outcome::Changed;
  }

  bool changed() const { return holder_ != nullptr; }
  bool empty() const { return subpaths_.empty(); }

  // What is left of the stroke as one object; none when nothing is left.
  std::unique_ptr<VUZE_PathObject> Rest() const {
    PathObjects rest;
    AddPiece(*holder_, PaintTarget::Stroke, Points(), rest);
    return rest.empty() ? nullptr : std::move(rest.front());
  }

 private:
  struct Subpath {
    static Subpath Of(std::span<const CQX_PathPoint> points, std::vector<CQX_PathPoint> owned = {}) {
      Subpath subpath{std::move(owned)};
      subpath.points = subpath.owned.empty() ? points : std::span<const CQX_PathPoint>(subpath.owned);
      subpath.hull = CQX_RectF(points[0].x, points[0].x, points[0].y, points[0].y);
      for (const CQX_PathPoint& point : subpath.points)
        subpath.hull.UpdateRect(point.x, point.y);
      return subpath;
    }

    std::vector<CQX_PathPoint> owned;
    std::span<const CQX_PathPoint> points = {};
    // Around every point, control points too, in the path's space.
    CQX_RectF hull = {};
    // Of a subpath as a cut writes it, what it adds to the path's bounding box; none where the box of the whole path
    // depends on the next subpath too.
    std::optional<CQX_RectF> box = std::nullopt;
    // Whether `box` is known.
    bool boxed = false;
    // How many points its outline has at the scale it was last made at; none made at a scale of 0.
    size_t outline_points = 0;
    float outline_scale = 0;
  };

  explicit SubpathStroke(const VUZE_PathObject& path) : original_(path), bbox_(path.bbox) {}

  // The lines of a subpath that an area leaves, in figures.
  using Cut = std::pair<size_t, std::vector<StrokeRun>>;

  // How far the stroke reaches about its line in an area's frame, and the parts of the area that this bounds.
  struct Reaches {
    Reaches(const VUZE_PathObject& pen, const CQX_AffineMatrix& to_frame, const CQX_RectF& area)
        : reach(Reach(pen, to_frame)), kept(std::max(reach, kThinnestPainted)), near(Grown(area, reach)) {
      const CQX_RectF inner = Grown(area, -kept);
      if (inner.Width() > 0 && inner.Height() > 0)
        deep = inner;
    }

    // Viewers paint a line at least a pixel wide, and a pixel may be a point.
    static constexpr float kThinnestPainted = 1;
    float reach;
    // How far inside the area a line may lie and still paint outside it.
    float kept;
    // Where a line paints within the area.
    CQX_RectF near;
    // Where a line paints only within the area; none where the area is too narrow to hold such lines.
    std::optional<CQX_RectF> deep;
  };

  // The path that gives the rest of the stroke its pen and paint.
  const VUZE_PathObject& Pen() const { return holder_ ? *holder_ : original_; }

  // Whether the stroke's line, of which `close` holds the subpaths near the rectangle, lies in it or crosses it.
  bool Meets(std::span<const size_t> close, const CQX_AffineMatrix& to_frame, const CQX_RectF& rect) const {
    if (AllInside(close, to_frame, rect))
      return true;
    const CRedactClipper clipper(rect, to_frame);
    return std::ranges::any_of(close,
                               [&](size_t i) { return clipper.CutStrokeOutsideRect(subpaths_[i].points).has_value(); });
  }

  // Whether a miter of a join deeper in the area than `kept` shows outside it. A stroke too thin to be outlined keeps
  // its line, miters and all.
  bool HasMiterOutside(std::span<const size_t> close, const CQX_AffineMatrix& to_frame, const CQX_RectF& area,
                       float kept) const {
    return StrokeOutliner::For(Pen(), to_frame) && std::ranges::any_of(close, [&](size_t i) {
             return redaction::HasMiterOutside(PenOf(Pen()), subpaths_[i].points, to_frame, area, kept);
           });
  }

  // Cuts the outline of each subpath near the area in place of its line, as CutStrokeOutline cuts each figure of the
  // whole stroke, and takes the subpaths whose outline the area cuts out of the rest. None where the outlines of all
  // subpaths would be too large, and the line is cut instead, as CutStroke does; CutWhole where the outline is cut as
  // one figure, or dashed.
  std::optional<Outcome> CutOutlines(const CRedactionArea& area, const CQX_AffineMatrix& to_frame, PathObjects& after) {
    if (!RepaintsAlike(Pen()) || DashPeriod(Pen()) > 0)
      return Outcome::CutWhole;
    std::optional<StrokeOutliner> outliner = StrokeOutliner::For(Pen(), to_frame);
    if (!OutlinesFit(*outliner))
      return std::nullopt;
    const CRedactClipper clipper(area.box, to_frame);
    std::vector<CQX_PathPoint> filled;
    std::vector<bool> outlined(subpaths_.size(), false);
    bool changed = false;
    for (const size_t i : Near(to_frame, Grown(area.box, OutlineReach(to_frame)))) {
      const std::optional<CQX_Path> outline = outliner->Outline(subpaths_[i].points);
      if (!outline)
        return std::nullopt;
      const auto kept = clipper.ClipFillOutsideRect(outline->GetPoints(), false);
      if (!kept)
        continue;
      changed = outlined[i] = true;
      for (const Figure& part : *kept)
        part.AppendTo(filled);
    }
    if (!changed)
      return Outcome::Untouched;
    Hold();
    AddOutlinePiece(*holder_, filled, after);
    std::vector<Subpath>& stroked = spare_;
    stroked.clear();
    for (size_t i = 0; i < subpaths_.size(); ++i) {
      if (!outlined[i])
        stroked.push_back(std::move(subpaths_[i]));
    }
    std::swap(subpaths_, stroked);
    stroked.clear();
    BoxEach();
    bbox_ = JoinedBox();
    return Outcome::Changed;
  }

  // Gives each subpath that adds its own box to the whole its box, as a cut gives those it writes.
  void BoxEach() {
    for (Subpath& subpath : subpaths_) {
      if (!subpath.box && !subpath.boxed && AddsItsOwnBox(subpath.points))
        subpath.box = OwnBox(subpath.points);
      subpath.boxed = true;
    }
  }

  // Whether the outlines of all subpaths together are small enough to be made, as CutStrokeOutline makes them. Each
  // subpath keeps the size of its outline at the scale it was made at.
  bool OutlinesFit(const StrokeOutliner& outliner) {
    size_t points = 0;
    for (Subpath& subpath : subpaths_) {
      if (subpath.outline_scale != outliner.scale()) {
        subpath.outline_points = outliner.PointsOf(subpath.points);
        subpath.outline_scale = outliner.scale();
      }
      points += subpath.outline_points;
      if (!StrokeOutliner::Holds(points))
        return false;
    }
    return true;
  }

  // How far from its line, in the area's frame, the outline of the stroke reaches at most: miters and square caps
  // reach further aside than the line's half width, and the outline follows the line to a pixel.
  float OutlineReach(const CQX_AffineMatrix& to_frame) const {
    const CQX_StrokeState& pen = PenOf(Pen());
    const double joins = pen.line_join == LineJoin::Miter ? std::max(double{pen.miter_limit}, 1.0) : 1;
    const double reach =
        std::abs(pen.line_width) / 2 * StretchOf(to_frame).most * std::max(joins, std::numbers::sqrt2) + 1;
    return std::isfinite(reach) ? static_cast<float>(reach) : std::numeric_limits<float>::max();
  }

  // The runs of each subpath near the area that the deep part of it leaves, of those that it cuts.
  std::vector<Cut> CutLines(std::span<const size_t> close, const CQX_AffineMatrix& to_frame,
                            const CQX_RectF& deep) const {
    std::vector<Cut> cuts;
    const CRedactClipper clipper(deep, to_frame);
    const DashPattern dashes = DashesOf(Pen());
    for (const size_t i : close) {
      if (auto runs = clipper.CutStrokeOutsideRect(subpaths_[i].points, dashes))
        cuts.emplace_back(i, std::move(*runs));
    }
    return cuts;
  }

  // Makes the holder of the rest at the first cut that changes the stroke.
  void Hold() {
    if (holder_)
      return;
    holder_ = original_.CloneWithPoints({});
    holder_->fill_type = FillType::None;
    // The stroke that the first cut leaves whole is its points again, whose box is computed anew.
    bbox_ = BoxOf(Points());
  }

  // Clips the rest and the pieces that the cut added before it to `outside`, where they are drawn as before.
  void ClipToOutside(const VUZE_PathRef& outside, std::span<std::unique_ptr<VUZE_PathObject>> added) {
    for (const std::unique_ptr<VUZE_PathObject>& piece : added)
      piece->WritableContext().clip_path.AppendPath(outside, FillType::EvenOdd);
    holder_->WritableContext().clip_path.AppendPath(outside, FillType::EvenOdd);
  }

  // The subpaths whose points may lie within the rectangle of the frame, or within as much of it as rounding reaches.
  std::vector<size_t> Near(const CQX_AffineMatrix& to_frame, const CQX_RectF& rect) const {
    std::vector<size_t> near;
    for (size_t i = 0; i < subpaths_.size(); ++i) {
      CQX_RectF hull = to_frame.MapRect(subpaths_[i].hull);
      const float far =
          std::max({std::abs(hull.left), std::abs(hull.right), std::abs(hull.bottom), std::abs(hull.top)});
      hull.Inflate(kRoundingReach * (1 + far), kRoundingReach * (1 + far));
      if (hull.left <= rect.right && hull.right >= rect.left && hull.bottom <= rect.top && hull.top >= rect.bottom)
        near.push_back(i);
    }
    return near;
  }

  // Whether every point lies in the rectangle, where `close` holds the subpaths that Near found near it.
  bool AllInside(std::span<const size_t> close, const CQX_AffineMatrix& to_frame, const CQX_RectF& rect) const {
    return close.size() == subpaths_.size() && std::ranges::all_of(close, [&](size_t i) {
             return redaction::LiesInside(subpaths_[i].points, to_frame, rect);
           });
  }

  // Puts in place of each cut subpath the figures that stay in phase, and the runs that begin within it into `before`.
  void Rewrite(std::span<const Cut> cuts, PathObjects& before) {
    // The vector of the cut before is kept, so that the subpaths of a long stroke are not placed in new memory at each.
    std::vector<Subpath>& rewritten = spare_;
    rewritten.clear();
    const auto add = [&](const std::vector<CQX_PathPoint>& points) {
      for (const std::span<const CQX_PathPoint> figure : SplitAtMoves(points)) {
        Subpath& subpath =
            rewritten.emplace_back(Subpath::Of(figure, std::vector<CQX_PathPoint>(figure.begin(), figure.end())));
        if (AddsItsOwnBox(subpath.points))
          subpath.box = OwnBox(subpath.points);
      }
    };
    size_t next_cut = 0;
    for (size_t i = 0; i < subpaths_.size(); ++i) {
      if (next_cut < cuts.size() && cuts[next_cut].first == i) {
        std::vector<CQX_PathPoint> in_phase;
        for (const StrokeRun& run : cuts[next_cut].second) {
          if (run.distance > 0)
            AddPhasedPiece(*holder_, run, before);
          else
            run.figure.AppendTo(in_phase);
        }
        add(in_phase);
        ++next_cut;
      } else if (written_) {
        rewritten.push_back(std::move(subpaths_[i]));
      } else {
        std::vector<CQX_PathPoint> points;
        for (const Figure& figure : ReadFigures(subpaths_[i].points))
          figure.AppendTo(points);
        add(points);
      }
    }
    std::swap(subpaths_, rewritten);
    rewritten.clear();
    written_ = true;
    bbox_ = JoinedBox();
  }

  // The box of a stroke with these points, as ComputeBBox finds it.
  CQX_RectF BoxOf(std::span<const CQX_PathPoint> points) const {
    if (points.empty())
      return {};
    const std::unique_ptr<VUZE_PathObject> stroke = holder_->CloneWithPoints(points);
    stroke->ComputeBBox();
    return stroke->bbox;
  }

  // What subpaths as a cut writes them add to the box that ComputeBBox finds, in the path's own space.
  CQX_RectF OwnBox(std::span<const CQX_PathPoint> points) const {
    CQX_Path path;
    if (!path.AppendPoints(points))
      throw std::bad_alloc();
    const CQX_StrokeState& pen = PenOf(*holder_);
    if (pen.line_width == 0)
      return path.GetBoundingBox();
    return path.GetBoundingBoxWithStroke(pen.line_width, pen.line_join == LineJoin::Miter ? pen.miter_limit : 1);
  }

  // Whether a subpath as a cut writes it adds to the box of the whole path what it adds alone: the walk around a join
  // looks past the lines that end where it is, and so past the end of a subpath whose last line ends where it starts.
  static bool AddsItsOwnBox(std::span<const CQX_PathPoint> points) {
    return points.size() < 2 || points.back().flags != kPathLineTo ||
           points.back().Position() != points[points.size() - 2].Position();
  }

  // The box of all subpaths, as ComputeBBox maps the boxes of their own space into the holder's. A subpath that does
  // not add its own box is measured with those after it, up to one that does.
  CQX_RectF JoinedBox() const {
    if (subpaths_.empty())
      return {};
    std::optional<CQX_RectF> own;
    const auto add = [&own](const CQX_RectF& box) {
      own = own ? CQX_RectF(std::min(own->left, box.left), std::max(own->right, box.right),
                            std::min(own->bottom, box.bottom), std::max(own->top, box.top))
                : box;
    };
    for (size_t i = 0; i < subpaths_.size(); ++i) {
      if (subpaths_[i].box) {
        add(*subpaths_[i].box);
        continue;
      }
      std::vector<CQX_PathPoint> joined;
      for (; i < subpaths_.size(); ++i) {
        joined.insert(joined.end(), subpaths_[i].points.begin(), subpaths_[i].points.end());
        if (subpaths_[i].box)
          break;
      }
      add(OwnBox(joined));
    }
    CQX_RectF bbox = holder_->matrix->MapRect(*own);
    // A line of width 0 is drawn as thin as the device can.
    constexpr float kHairlineMargin = 0.5f;
    if (PenOf(*holder_).line_width == 0)
      bbox.Inflate(kHairlineMargin, kHairlineMargin);
    return bbox;
  }

  std::vector<CQX_PathPoint> Points() const {
    std::vector<CQX_PathPoint> points;
    for (const Subpath& subpath : subpaths_)
      points.insert(points.end(), subpath.points.begin(), subpath.points.end());
    return points;
  }

  // How far, relative to its size, rounding may move a box that is mapped to a frame.
  static constexpr float kRoundingReach = 1e-4f;

  const VUZE_PathObject& original_;
  // The rest of the stroke without its points, with the clips that the cuts gave it; none while no cut changed it.
  std::unique_ptr<VUZE_PathObject> holder_;
  std::vector<Subpath> subpaths_;
  std::vector<Subpath> spare_;
  // The bounding box of the rest of the stroke, in the holder's space.
  CQX_RectF bbox_;
  // Whether the subpaths are as a cut writes them, rather than as the path holds them.
  bool written_ = false;
};

// Cuts each piece of `result` that only fills, and that is not cut at every area already, at the areas left all at
// once, as a fill is: a long outline, as the cut of a stroke with miters leaves, would otherwise be walked whole at
// each.
void CutFillsAtAreasLeft(PathObjects& result, const std::vector<bool>& result_finished, const AreasAt& left,
                         const SpendWork& spend, PathObjects& remains, std::vector<bool>& finished) {
  for (size_t i = 0; i < result.size(); ++i) {
    std::optional<CRedactFill> fill = !result_finished[i] && !left.areas.empty() && SpendsAsItCuts(*result[i])
                                          ? CRedactFill::Read(result[i]->path.GetPoints())
                                          : std::nullopt;
    if (!fill) {
      remains.push_back(std::move(result[i]));
      finished.push_back(result_finished[i]);
      continue;
    }
    Remains<VUZE_PathObject> cut = CutFillAtAreas(*result[i], std::move(*fill), left, spend);
    if (cut && cut->empty())
      continue;
    remains.push_back(cut ? std::move(cut->front()) : std::move(result[i]));
    finished.push_back(true);
  }
}

AreasAt AreasAfter(const AreasAt& at, size_t next) {
  return {{at.areas.begin() + static_cast<ptrdiff_t>(next) + 1, at.areas.end()}, at.to_page};
}

// A stroke is cut at one area after another, from `next` on, where `remains` holds what the areas before left of it
// (none where they left it untouched) and `finished` tells for each piece whether it is cut at every area already.
Remains<VUZE_PathObject> CutStrokeAtAreas(const VUZE_PathObject& path, const AreasAt& at, size_t next,
                                          Remains<VUZE_PathObject> remains, std::vector<bool> finished,
                                          const SpendWork& spend) {
  for (; next < at.areas.size(); ++next) {
    const CRedactionArea& area = *at.areas[next];
    PathObjects result;
    std::vector<bool> result_finished;
    if (!remains) {
      remains = CutAtArea(path, area, at);
      if (!remains)
        continue;
      result = std::move(*remains);
      result_finished.assign(result.size(), false);
    } else {
      for (size_t i = 0; i < remains->size(); ++i) {
        std::unique_ptr<VUZE_PathObject>& piece = (*remains)[i];
        Remains<VUZE_PathObject> pieces = finished[i] ? std::nullopt : CutAtArea(*piece, area, at);
        if (pieces) {
          std::ranges::move(*pieces, std::back_inserter(result));
          result_finished.resize(result.size(), false);
        } else {
          result.push_back(std::move(piece));
          result_finished.push_back(finished[i]);
        }
      }
    }
    remains.emplace();
    finished.clear();
    CutFillsAtAreasLeft(result, result_finished, AreasAfter(at, next), spend, *remains, finished);
  }
  return remains;
}

// Pieces in the order they are drawn, each with whether it is cut at every area already.
struct CutPieces {
  PathObjects pieces;
  std::vector<bool> finished;

  void Add(std::unique_ptr<VUZE_PathObject> piece, bool is_finished) {
    pieces.push_back(std::move(piece));
    finished.push_back(is_finished);
  }
  void Add(CutPieces&& other) {
    for (size_t i = 0; i < other.pieces.size(); ++i)
      Add(std::move(other.pieces[i]), other.finished[i]);
  }
};

// Cuts each piece that is not cut at every area already at the area, in place, as CutStrokeAtAreas does.
CutPieces CutEachUnfinishedAtArea(CutPieces held, const CRedactionArea& area, const AreasAt& at) {
  CutPieces result;
  for (size_t i = 0; i < held.pieces.size(); ++i) {
    Remains<VUZE_PathObject> pieces = held.finished[i] ? std::nullopt : CutAtArea(*held.pieces[i], area, at);
    if (!pieces) {
      result.Add(std::move(held.pieces[i]), held.finished[i]);
      continue;
    }
    for (std::unique_ptr<VUZE_PathObject>& piece : *pieces)
      result.Add(std::move(piece), false);
  }
  return result;
}

// Cuts the pieces that only fill at the areas after `next` all at once, as CutStrokeAtAreas does.
CutPieces CutFillsAfter(CutPieces held, const AreasAt& at, size_t next, const SpendWork& spend) {
  CutPieces result;
  CutFillsAtAreasLeft(held.pieces, held.finished, AreasAfter(at, next), spend, result.pieces, result.finished);
  return result;
}

// A stroke of many subpaths is cut at one area after another as CutStrokeAtAreas cuts it, and to the same pieces, but
// each area walks only the subpaths near it. The pieces drawn before the rest of the stroke are cut at each area as
// CutStrokeAtAreas cuts them, and the fills of cut outlines, drawn after it, at all areas after theirs at once. Where
// an area would cut the outline of the stroke as one figure, or leaves nothing of the rest, the pieces are cut as
// CutStrokeAtAreas cuts them from there on.
Remains<VUZE_PathObject> CutSubpathsAtAreas(const VUZE_PathObject& path, SubpathStroke stroke, const AreasAt& at,
                                            const SpendWork& spend) {
  CutPieces before;
  // Those that an area made last come first.
  CutPieces after;
  const auto all = [&stroke, &before, &after](bool with_rest) {
    CutPieces pieces = std::move(before);
    if (std::unique_ptr<VUZE_PathObject> rest = with_rest ? stroke.Rest() : nullptr)
      pieces.Add(std::move(rest), false);
    pieces.Add(std::move(after));
    return pieces;
  };
  for (size_t next = 0; next < at.areas.size(); ++next) {
    const CRedactionArea& area = *at.areas[next];
    PathObjects from_rest, outlined;
    const SubpathStroke::Outcome outcome = stroke.CutAt(area, at, from_rest, outlined);
    if (outcome == SubpathStroke::Outcome::CutWhole) {
      if (!stroke.changed())
        return CutStrokeAtAreas(path, at, next, std::nullopt, {}, spend);
      CutPieces pieces = all(true);
      return CutStrokeAtAreas(path, at, next, std::move(pieces.pieces), std::move(pieces.finished), spend);
    }
    CutPieces result = CutEachUnfinishedAtArea(std::move(before), area, at);
    for (std::unique_ptr<VUZE_PathObject>& piece : from_rest)
      result.Add(std::move(piece), false);
    before = CutFillsAfter(std::move(result), at, next, spend);
    CutPieces made;
    for (std::unique_ptr<VUZE_PathObject>& piece : outlined)
      made.Add(std::move(piece), false);
    made = CutFillsAfter(std::move(made), at, next, spend);
    made.Add(std::move(after));
    after = std::move(made);
    if (outcome != SubpathStroke::Outcome::Gone && !(stroke.changed() && stroke.empty()))
      continue;
    CutPieces pieces = all(false);
    return CutStrokeAtAreas(path, at, next + 1, std::move(pieces.pieces), std::move(pieces.finished), spend);
  }
  if (!stroke.changed())
    return std::nullopt;
  return std::move(all(true).pieces);
}

// The upright rectangle that a path's points outline as one figure of four corners, a fifth point on the first
// closing it or not, in the path's space: poppler moves the edges of such a figure to pixels' edges, and draws any
// other smoothed. None for any other figure.
std::optional<CQX_RectF> UprightRectangle(std::span<const CQX_PathPoint> points) {
  constexpr size_t kCorners = 4;
  if (points.size() == kCorners + 1 && points.back().Position() == points.front().Position())
    points = points.first(kCorners);
  if (points.size() != kCorners || !points[0].IsMove() ||
      !std::all_of(points.begin() + 1, points.end(), [](const CQX_PathPoint& point) { return point.IsLine(); }))
    return std::nullopt;
  CQX_RectF box(points[0].x, points[0].x, points[0].y, points[0].y);
  for (size_t i = 0; i < kCorners; ++i) {
    const CQX_PathPoint& from = points[i];
    const CQX_PathPoint& to = points[(i + 1) % kCorners];
    if ((from.x != to.x) == (from.y != to.y))
      return std::nullopt;
    box.UpdateRect(to.x, to.y);
  }
  return box.Width() > 0 && box.Height() > 0 ? std::optional(box) : std::nullopt;
}

bool IsUpright(const CQX_AffineMatrix& m) {
  return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
}

// Of the path's space, a coordinate along one axis moved to the first edge of the pixels at 72 dpi on the page beyond
// it towards `towards`, where the page's whole units are pixels' edges; `towards` where none lies between.
float ToPixelEdge(float value, bool vertical, float towards, const CQX_AffineMatrix& to_page) {
  if (!IsUpright(to_page))
    return towards;
  const PointF at = to_page.Transform(vertical ? PointF{0, value} : PointF{value, 0});
  const bool on_y = (to_page.b == 0 && to_page.c == 0) == vertical;
  const float along = on_y ? at.y : at.x;
  const CQX_AffineMatrix back = to_page.Inverse();
  for (const float edge : {std::floor(along), std::ceil(along)}) {
    const PointF mapped = back.Transform(on_y ? PointF{at.x, edge} : PointF{edge, at.y});
    const float moved = vertical ? mapped.y : mapped.x;
    if (std::min(value, towards) <= moved && moved <= std::max(value, towards))
      return moved;
  }
  return towards;
}

// How far a piece of a fill reaches into the area that cuts it, as the walk of a cut outline keeps inside its edges.
constexpr float kSeamReach = 0.01f;

// A fill of one upright rectangle, on the page as in its own space, that areas cut: each piece is an upright rectangle
// of its own, reaching kSeamReach into the area. poppler moves the edges of a figure that is one upright rectangle to
// pixels' edges, and draws a path of more figures or corners smoothed, so the pieces beside the areas are drawn as the
// whole was. A fill in a pattern that an area cuts stays whole, clipped to all but the area: poppler lays out the
// cells by the box of each piece, and both viewers then draw its edges, and lay out its cells, as before. None where
// any matrix turns it off the upright, and where no area changes it.
std::optional<PathObjects> CutUprightRectangle(const VUZE_PathObject& path, const AreasAt& at) {
  if (path.stroke || path.fill_type == FillType::None)
    return std::nullopt;
  const std::optional<CQX_RectF> whole = UprightRectangle(path.path.GetPoints());
  if (!whole)
    return std::nullopt;
  // Each with the areas whose outsides clip it.
  struct Piece {
    CQX_RectF rect;
    std::vector<const CRedactionArea*> clips;
  };
  std::vector<Piece> kept = {{*whole, {}}};
  bool changed = false;
  const bool splits = path.color_state && !path.color_state->fill.value.GetPattern();
  const CQX_AffineMatrix to_page = *path.matrix * at.to_page;
  // A pixel at 72 dpi in the path's space.
  const double least = StretchOf(to_page).least;
  const auto pixel = static_cast<float>(least > 0 ? 1 / least : 0);
  for (const CRedactionArea* area : at.areas) {
    const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(*area);
    RequireFinite(to_frame);
    if (!IsUpright(to_frame))
      return std::nullopt;
    const CQX_AffineMatrix from_frame = to_frame.Inverse();
    const CQX_RectF box = from_frame.MapRect(area->box);
    CQX_RectF inner = area->box;
    inner.Inflate(-kSeamReach, -kSeamReach);
    const CQX_RectF reach = from_frame.MapRect(inner);
    std::vector<Piece> pieces;
    for (const Piece& held : kept) {
      const CQX_RectF& piece = held.rect;
      const std::vector<const CRedactionArea*>& clips = held.clips;
      const auto add = [&pieces, &clips](const CQX_RectF& rect) { pieces.push_back({rect, clips}); };
      const CQX_RectF in_frame = to_frame.MapRect(piece);
      if (area->box.Contains(in_frame)) {
        changed = true;
        continue;
      }
      if (!PathTouchesArea(in_frame, area->box)) {
        add(piece);
        continue;
      }
      changed = true;
      if (!splits) {
        pieces.push_back({piece, clips});
        pieces.back().clips.push_back(area);
        continue;
      }
      if (box.left <= piece.left && box.right >= piece.right) {
        if (piece.bottom < box.bottom)
          add({piece.left, piece.right, piece.bottom, std::min(piece.top, reach.bottom)});
        if (piece.top > box.top)
          add({piece.left, piece.right, std::max(piece.bottom, reach.top), piece.top});
      } else if (box.bottom <= piece.bottom && box.top >= piece.top) {
        if (piece.left < box.left)
          add({piece.left, std::min(piece.right, reach.left), piece.bottom, piece.top});
        if (piece.right > box.right)
          add({std::max(piece.left, reach.right), piece.right, piece.bottom, piece.top});
      } else {
        // The bands above and below the area end at the edge of the pixels at 72 dpi one to two pixels from it, and
        // between them the bands beside the area and slivers along it fill the rest. So the pieces meet along pixels'
        // edges, and where they do not, only along the slivers, within three pixels of the area.
        // A band thinner than a pixel would be widened to one by poppler, so it stays part of those beside.
        float bottom = piece.bottom;
        if (piece.bottom < box.bottom) {
          bottom = ToPixelEdge(box.bottom - pixel, true, box.bottom - 2 * pixel, to_page);
          bottom = bottom - piece.bottom < pixel ? piece.bottom : bottom;
        }
        float top = piece.top;
        if (piece.top > box.top) {
          top = ToPixelEdge(box.top + pixel, true, box.top + 2 * pixel, to_page);
          top = piece.top - top < pixel ? piece.top : top;
        }
        const float left = std::max(piece.left, box.left), right = std::min(piece.right, box.right);
        if (bottom > piece.bottom)
          add({piece.left, piece.right, piece.bottom, bottom});
        if (top < piece.top)
          add({piece.left, piece.right, top, piece.top});
        if (bottom < box.bottom)
          add({left, right, bottom, reach.bottom});
        if (top > box.top)
          add({left, right, reach.top, top});
        if (piece.left < box.left)
          add({piece.left, std::min(piece.right, reach.left), bottom, top});
        if (piece.right > box.right)
          add({std::max(piece.left, reach.right), piece.right, bottom, top});
      }
    }
    kept = std::move(pieces);
  }
  if (!changed)
    return std::nullopt;
  PathObjects result;
  for (const auto& [piece, clips] : kept) {
    CQX_Path corners;
    if (!corners.AppendRect(piece.left, piece.bottom, piece.right, piece.top))
      throw std::bad_alloc();
    // A rectangle that stays whole keeps its own outline: mutool draws the edge of a pattern's fill by `re` otherwise
    // than by the same corners in a path, up to a row of pixels along it.
    const bool whole_kept = piece.left == whole->left && piece.right == whole->right && piece.bottom == whole->bottom &&
                            piece.top == whole->top;
    VUZE_PathObject* added =
        AddPiece(path, PaintTarget::Fill, whole_kept ? path.path.GetPoints() : corners.GetPoints(), result);
    for (const CRedactionArea* area : clips) {
      const CQX_RectF in_frame = (*path.matrix * at.ToFrame(*area)).MapRect(piece);
      added->WritableContext().clip_path.AppendPath(OutsideOf(*area, at, in_frame), FillType::EvenOdd);
    }
  }
  return result;
}

// Whether the points are those that the re operator makes: a move, three lines and a closing line to the start.
bool IsRectangleAsDrawn(std::span<const CQX_PathPoint> points) {
  constexpr size_t kRectanglePoints = 5;
  if (points.size() != kRectanglePoints || !UprightRectangle(points))
    return false;
  const CQX_PathPoint& first = points[0];
  const CQX_PathPoint& opposite = points[2];
  return first.flags == kPathMoveTo && opposite.flags == kPathLineTo &&
         points[1] == CQX_PathPoint{opposite.x, first.y, kPathLineTo} &&
         points[3] == CQX_PathPoint{first.x, opposite.y, kPathLineTo} &&
         points[4] == CQX_PathPoint{first.x, first.y, kPathLineTo | kPathClose};
}

// The stroke of an upright rectangle made by re stays one rectangle, clipped to all but the areas near it, where each
// of its sides shows beside the areas, or lies deep in one: a side from the rectangle's far corner that does is moved
// to the middle of that area, where nothing of it shows. poppler reckons the corners of re from its operands, in
// double, otherwise than the same corners written out, and draws a line along a pixel's edge a pixel off; the operands
// of the sides that show are written as they were. None where a side that shows nowhere is another, or the rectangle
// is dashed and a side would move, and for any other stroke.
std::optional<PathObjects> KeepRectangleStroke(const VUZE_PathObject& path, const AreasAt& at) {
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  if (!path.stroke || path.fill_type != FillType::None || !IsRectangleAsDrawn(points))
    return std::nullopt;
  constexpr size_t kCorners = 4;
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::array<bool, kCorners> shown;
  shown.fill(true);
  // Of each corner, the first area deep in which it lies.
  std::array<size_t, kCorners> deep_in;
  deep_in.fill(kNone);
  std::vector<CQX_RectF> deeps;
  for (size_t k = 0; k < at.areas.size(); ++k) {
    const CRedactionArea& area = *at.areas[k];
    const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(area);
    RequireFinite(to_frame);
    if (!IsUpright(to_frame))
      return std::nullopt;
    constexpr float kThinnestPainted = 1;
    const CQX_RectF deep = Grown(area.box, -std::max(Reach(path, to_frame), kThinnestPainted));
    deeps.push_back(deep);
    for (size_t i = 0; i < kCorners; ++i) {
      const PointF at_corner = to_frame.Transform(points[i].Position());
      shown[i] = shown[i] && !area.box.Contains(at_corner.x, at_corner.y);
      if (deep_in[i] == kNone && deep.Width() > 0 && deep.Height() > 0 && deep.Contains(at_corner.x, at_corner.y))
        deep_in[i] = k;
    }
  }
  // The sides by their corners: re draws the first corner's, then the far corner's.
  if (!(shown[0] || shown[3]) || !(shown[0] || shown[1]))
    return std::nullopt;
  const bool move_x = !(shown[1] || shown[2]), move_y = !(shown[2] || shown[3]);
  std::vector<CQX_PathPoint> kept(points.begin(), points.end());
  if (move_x || move_y) {
    const size_t area = deep_in[2];
    if (area == kNone || (move_x && deep_in[1] != area) || (move_y && deep_in[3] != area) || DashPeriod(path) > 0)
      return std::nullopt;
    const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(*at.areas[area]);
    const PointF middle = to_frame.Inverse().Transform(
        {(deeps[area].left + deeps[area].right) / 2, (deeps[area].bottom + deeps[area].top) / 2});
    if (move_x)
      kept[1].x = kept[2].x = middle.x;
    if (move_y)
      kept[2].y = kept[3].y = middle.y;
    for (size_t i = 1; i < kCorners; ++i) {
      const PointF moved = to_frame.Transform(kept[i].Position());
      if (kept[i] != points[i] && !deeps[area].Contains(moved.x, moved.y))
        return std::nullopt;
    }
  }
  PathObjects pieces;
  VUZE_PathObject& piece = *AddPiece(path, PaintTarget::Stroke, kept, pieces);
  for (const CRedactionArea* area : at.areas) {
    const CQX_RectF bounds = at.ToFrame(*area).MapRect(piece.bbox);
    CQX_RectF common = bounds;
    common.Intersect(area->box);
    if (common.IsEmpty())
      continue;
    piece.WritableContext().clip_path.AppendPath(OutsideOf(*area, at, bounds), FillType::EvenOdd);
  }
  return pieces;
}

// A filled and stroked upright rectangle is cut as its fill and then its stroke: the fill as CutUprightRectangle cuts
// one, so that poppler draws the edges beside the areas on pixels' edges as it drew the whole, and the stroke as
// RedactPathObject cuts one. None where the areas do not change the fill, or it is turned off the upright, and for
// any other path.
std::optional<PathObjects> CutFilledAndStrokedRectangle(const VUZE_PathObject& path, const AreasAt& at,
                                                        const SpendWork& spend) {
  const std::span<const CQX_PathPoint> points = path.path.GetPoints();
  if (!path.stroke || path.fill_type == FillType::None || !UprightRectangle(points))
    return std::nullopt;
  PathObjects fill, stroke;
  AddPiece(path, PaintTarget::Fill, points, fill);
  AddPiece(path, PaintTarget::Stroke, points, stroke);
  std::optional<PathObjects> pieces = CutUprightRectangle(*fill.front(), at);
  if (!pieces)
    return std::nullopt;
  spend(at.areas.size() * kFillPieceWork);
  Remains<VUZE_PathObject> stroke_pieces = RedactPathObject(*stroke.front(), at, spend);
  std::ranges::move(stroke_pieces ? *stroke_pieces : stroke, std::back_inserter(*pieces));
  return pieces;
}

// The side of the speck that keeps a cut fill a path of several figures, in the area's frame: a quarter of a pixel at
// 72 dpi, as a speck of a hundredth, which mutool's smoothing samples nowhere, leaves it drawn as one rectangle.
constexpr float kSpeckSide = 0.25f;

// poppler moves the edges of a fill of one upright rectangle to pixels' edges, and mutool draws a shading's fill of it
// otherwise too, where both smooth a path of more figures: a fill of several figures that a cut leaves as one upright
// rectangle, as where a figure lay under the area, would be drawn up to a row of pixels otherwise along each edge. So
// each such piece gets a speck of a triangle in a corner of the whole's box under the area, which the redaction box
// paints over.
void KeepSeveralFigures(const VUZE_PathObject& path, const AreasAt& at, PathObjects& pieces) {
  if (path.fill_type == FillType::None || UprightRectangle(path.path.GetPoints()) ||
      !IsUpright(*path.matrix * at.to_page))
    return;
  for (const std::unique_ptr<VUZE_PathObject>& piece : pieces) {
    if (piece->stroke || piece->fill_type == FillType::None || !UprightRectangle(piece->path.GetPoints()))
      continue;
    for (const CRedactionArea* area : at.areas) {
      const CQX_AffineMatrix to_frame = *path.matrix * at.ToFrame(*area);
      CQX_RectF common = at.ToFrame(*area).MapRect(path.bbox);
      common.Intersect(area->box);
      if (common.IsEmpty() || double{to_frame.a} * to_frame.d - double{to_frame.b} * to_frame.c == 0)
        continue;
      const float side = std::min({kSpeckSide, common.Width() / 4, common.Height() / 4});
      // At the corner of the part of the whole's box under the area that takes the piece's box furthest towards the
      // whole's, pointing inwards: poppler lays out a pattern's cells by the box of what fills with it.
      const CQX_RectF piece_box = to_frame.MapRect(piece->path.GetBoundingBox());
      PointF corner = {common.left, common.bottom};
      double widest = -1;
      for (const float x : {common.left, common.right}) {
        for (const float y : {common.bottom, common.top}) {
          CQX_RectF united = piece_box;
          united.UpdateRect(x, y);
          const double reach = double{united.Width()} * united.Height();
          if (reach > widest) {
            widest = reach;
            corner = {x, y};
          }
        }
      }
      const float inward_x = corner.x == common.left ? side : -side;
      const float inward_y = corner.y == common.bottom ? side : -side;
      const CQX_AffineMatrix back = to_frame.Inverse();
      CQX_Path with_speck;
      if (!with_speck.AppendPoints(piece->path.GetPoints()))
        throw std::bad_alloc();
      for (const auto& [point, flags] : {std::pair{corner, kPathMoveTo},
                                         {PointF{corner.x + inward_x, corner.y}, kPathLineTo},
                                         {PointF{corner.x, corner.y + inward_y}, kPathLineTo | kPathClose}}) {
        const PointF on_path = back.Transform(point);
        if (!with_speck.AppendPoint(on_path.x, on_path.y, flags))
          throw std::bad_alloc();
      }
      piece->path = std::move(with_speck);
      piece->ComputeBBox();
      break;
    }
  }
}

// Whether poppler adjusts the lines of the stroke to pixels: only where each of its lines, the closing ones too, is
// upright on the page, and none is a curve.
bool AdjustedToPixels(const VUZE_PathObject& path, const AreasAt& at) {
  const CQX_AffineMatrix to_page = *path.matrix * at.to_page;
  PointF start, previous;
  const auto upright = [&](PointF from, PointF to) {
    const PointF a = to_page.Transform(from), b = to_page.Transform(to);
    return a.x == b.x || a.y == b.y;
  };
  for (const CQX_PathPoint& point : path.path.GetPoints()) {
    if (point.IsBezier())
      return false;
    if (point.IsMove()) {
      start = previous = point.Position();
      continue;
    }
    if (!upright(previous, point.Position()) || (point.Closes() && !upright(point.Position(), start)))
      return false;
    previous = point.Closes() ? start : point.Position();
  }
  return true;
}

// How long the speck that keeps a cut stroke from being adjusted to pixels is, in the path's space.
constexpr float kStrokeSpeckLength = 0.01f;

// poppler adjusts the lines of a stroke to pixels only where all of them are upright, and draws the upright lines of
// one with a slanted line or a curve up to half a pixel otherwise than those of one without: a piece of such a stroke
// that an area left with upright lines alone gets a speck of a slanted line in the middle of its first line long
// enough to hold all that the speck paints, which paints nothing that the line does not. A stroke in a pattern, which
// poppler lays out by the box of the piece, gets none.
void KeepUnadjusted(const VUZE_PathObject& path, const AreasAt& at, PathObjects& pieces) {
  if (!path.stroke || (path.color_state && path.color_state->stroke.value.IsPattern()) || AdjustedToPixels(path, at))
    return;
  for (const std::unique_ptr<VUZE_PathObject>& piece : pieces) {
    if (!piece->stroke || !AdjustedToPixels(*piece, at))
      continue;
    const std::span<const CQX_PathPoint> points = piece->path.GetPoints();
    // A butt of the speck reaches half the width from the middle of the line, at a slant.
    const double room = std::abs(double{PenOf(*piece).line_width}) * std::numbers::sqrt2 + 4 * kStrokeSpeckLength;
    for (size_t i = 1; i < points.size(); ++i) {
      const PointF from = points[i - 1].Position(), to = points[i].Position();
      if (points[i].IsMove() || !(std::hypot(double{to.x} - from.x, double{to.y} - from.y) > room))
        continue;
      const PointF middle = {(from.x + to.x) / 2, (from.y + to.y) / 2};
      CQX_Path with_speck;
      if (!with_speck.AppendPoints(points) || !with_speck.AppendPoint(middle.x, middle.y, kPathMoveTo) ||
          !with_speck.AppendPoint(middle.x + kStrokeSpeckLength, middle.y + kStrokeSpeckLength, kPathLineTo))
        throw std::bad_alloc();
      piece->path = std::move(with_speck);
      piece->ComputeBBox();
      break;
    }
  }
}

}  // namespace

bool SpendsAsItCuts(const VUZE_PathObject& path) {
  return !path.stroke && path.fill_type != FillType::None;
}

namespace {

Remains<VUZE_PathObject> CutPathAtAreas(const VUZE_PathObject& path, const AreasAt& at, const SpendWork& spend) {
  if (std::optional<PathObjects> pieces = CutFilledAndStrokedRectangle(path, at, spend))
    return pieces;
  if (std::optional<PathObjects> pieces = CutUprightRectangle(path, at)) {
    spend(at.areas.size() * kFillPieceWork);
    return pieces;
  }
  if (SpendsAsItCuts(path) && at.areas.size() > 1) {
    if (std::optional<CRedactFill> fill = CRedactFill::Read(path.path.GetPoints()))
      return CutFillAtAreas(path, std::move(*fill), at, spend);
  }
  if (SpendsAsItCuts(path))
    spend(path.path.GetPointCount() * at.areas.size() * kFillPieceWork);
  if (!path.stroke) {
    Remains<VUZE_PathObject> remains;
    for (const CRedactionArea* area : at.areas)
      remains = remains ? CutEachAtArea(std::move(*remains), *area, at) : CutAtArea(path, *area, at);
    return remains;
  }
  // At one area, the stroke is walked once whatever holds it.
  Remains<VUZE_PathObject> remains;
  if (std::optional<SubpathStroke> stroke = at.areas.size() > 1 ? SubpathStroke::For(path) : std::nullopt)
    remains = CutSubpathsAtAreas(path, std::move(*stroke), at, spend);
  else
    remains = CutStrokeAtAreas(path, at, 0, std::nullopt, {}, spend);
  if (std::optional<PathObjects> kept = remains ? KeepRectangleStroke(path, at) : std::nullopt)
    return kept;
  return remains;
}

}  // namespace

Remains<VUZE_PathObject> RedactPathObject(const VUZE_PathObject& path, const AreasAt& at, const SpendWork& spend) {
  Remains<VUZE_PathObject> remains = CutPathAtAreas(path, at, spend);
  if (remains) {
    KeepSeveralFigures(path, at, *remains);
    KeepUnadjusted(path, at, *remains);
  }
  return remains;
}

}  // namespace redaction
