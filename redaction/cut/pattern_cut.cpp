#include "redaction/cut/pattern_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "content/font/font.h"
#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/pattern/pattern.h"
#include "core/geometry/precise_matrix.h"
#include "document/document.h"
#include "graphics/path/bezier.h"
#include "graphics/path/polygon_clipper.h"
#include "graphics/raster/path_conversion.h"
#include "redaction/cut/cell_layout.h"
#include "redaction/cut/path_cut.h"
#include "redaction/cut/text_cut.h"
#include "redaction/refusal.h"

namespace redaction {
namespace {

// Beyond this many cell positions beside the areas, everything in the cell counts as shown beside them.
constexpr size_t kMaxShownPositions = 256;
// Likewise beyond this many positions of the cell over one painted region that an area crosses.
constexpr double kMaxPositions = 65536;
// Likewise when laying out a cell over its users would take more tests of a box against an area than this.
constexpr size_t kMaxTests = size_t{1} << 26;
// What parsing a cell costs its page, in units of a box tested against an area: about 8 us a cell and 1 us an object.
constexpr uint64_t kCellWork = 1024;
constexpr uint64_t kCellObjectWork = 128;
// Forms in a cell are looked into no deeper than the cut goes.
constexpr int kMaxFormDepth = 45;
// Steps further from the origin than this are taken for positions beyond counting.
constexpr double kMaxStepIndex = 1 << 24;
// Beyond this many boxes of what one object paints, neighbouring ones are merged; beyond the second, its box stands in.
constexpr size_t kMaxBoxes = 1024;
constexpr size_t kMaxBoxesFollowed = 65536;
// A line that crosses more periods of its dashes than this counts as painted throughout, and so does one with more
// dashes in its array.
constexpr double kMaxDashPeriods = 64;
constexpr size_t kMaxDashes = 256;
// Beyond this many tests of an object's boxes against the points of its clip paths, the rest count by their box.
constexpr size_t kMaxClipTests = size_t{1} << 20;
// How many points of the shapes of what paints with a pattern may be visited in laying out its cell; beyond, the boxes
// of what they paint stand in.
constexpr size_t kMaxShapeWork = size_t{1} << 26;
// A line of width 0 is drawn as thin as the device can.
constexpr float kHairlineMargin = 0.5f;
// How far, as a share of a line's length and place, renderers may end its dashes elsewhere than exact arithmetic.
constexpr double kDashSlack = 1e-5;

// A position of the cell, in steps of pattern space.
struct Position {
  auto operator<=>(const Position&) const = default;

  int64_t i = 0;
  int64_t j = 0;
};

// `first` followed by `second`, multiplied in double.
CQX_AffineMatrix Product(const CQX_AffineMatrix& first, const CQX_AffineMatrix& second) {
  return (PreciseMatrix::From(first) * PreciseMatrix::From(second)).Rounded();
}

// Whether every viewer clips to a block's text: poppler lets the clip go where the block's last text that clips fills
// in a pattern, and what follows paints there unclipped by the text.
bool ClipsEverywhere(const VUZE_ClipPathData& element) {
  return !element.IsText() || !LetsItsClipGo(*element.texts.back());
}

// The box of what a clip lets through in some viewer.
CQX_RectF ClipBox(const VUZE_ClipPathRef& clip) {
  const std::vector<const VUZE_ClipPathData*> elements =
      clip.TextCount() ? clip.Elements() : std::vector<const VUZE_ClipPathData*>();
  if (std::ranges::all_of(elements, [](const VUZE_ClipPathData* element) { return ClipsEverywhere(*element); }))
    return clip.ComputeBox();
  std::optional<CQX_RectF> box;
  for (const VUZE_ClipPathData* element : elements) {
    if (!ClipsEverywhere(*element))
      continue;
    CQX_RectF shape = element->path ? element->path->GetBoundingBox() : CQX_RectF();
    if (element->IsText()) {
      shape = element->texts.front()->bbox;
      for (const auto& text : element->texts)
        shape.Union(text->bbox);
    }
    box ? box->Intersect(shape) : void(box = shape);
  }
  constexpr float kNoLimit = std::numeric_limits<float>::max();
  return box.value_or(CQX_RectF(-kNoLimit, kNoLimit, -kNoLimit, kNoLimit));
}

// What an object may paint, in its holder's space.
CQX_RectF ShownBox(const VUZE_GraphicsObject& object) {
  CQX_RectF box = object.bbox;
  if (object.clip_path())
    box.Intersect(ClipBox(object.clip_path()));
  return box;
}

// Adds a box to a union, unless it is empty.
void Unite(std::optional<CQX_RectF>& united, const CQX_RectF& box) {
  if (box.IsEmpty())
    return;
  if (united)
    united->Union(box);
  else
    united = box;
}

CQX_RectF PointBox(PointF point) {
  return {point.x, point.x, point.y, point.y};
}

CQX_RectF LineBox(PointF from, PointF to) {
  CQX_RectF box = PointBox(from);
  box.UpdateRect(to.x, to.y);
  return box;
}

// The box of each subpath's points, curves' control points included. Whatever the fill rule, a point that a fill or
// clip takes in is wound around by some subpath, and so lies in that subpath's hull.
std::vector<CQX_RectF> SubpathBoxes(std::span<const CQX_PathPoint> points) {
  std::vector<CQX_RectF> boxes;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0 || points[i].IsMove())
      boxes.push_back(PointBox(points[i].Position()));
    else
      boxes.back().UpdateRect(points[i].x, points[i].y);
  }
  return boxes;
}

// Narrows each box to the part that the clip lets through, which lies, for each path of the clip, in the boxes of its
// subpaths, and drops those that it hides.
void Clip(std::vector<CQX_RectF>& boxes, const VUZE_ClipPathRef& clip) {
  if (!clip)
    return;
  std::vector<std::vector<CQX_RectF>> paths;
  size_t tests = 0;
  for (const VUZE_ClipPathData* element : clip.Elements()) {
    if (element->IsText() || !element->path)
      continue;
    tests += boxes.size() * static_cast<size_t>(element->path->GetPointCount());
    if (tests > kMaxClipTests)
      break;
    paths.push_back(SubpathBoxes(element->path->GetPoints()));
  }
  size_t kept = 0;
  for (CQX_RectF box : boxes) {
    box.Intersect(ClipBox(clip));
    for (auto path = paths.begin(); path != paths.end() && !box.IsEmpty(); ++path) {
      std::optional<CQX_RectF> through;
      for (const CQX_RectF& subpath : *path) {
        CQX_RectF part = box;
        part.Intersect(subpath);
        Unite(through, part);
      }
      box = through.value_or(CQX_RectF());
    }
    if (!box.IsEmpty())
      boxes[kept++] = box;
  }
  boxes.resize(kept);
}

// How far from its line, in the path's space, a stroke paints: half its width, to the corners of square caps, and at a
// join that draws as a miter to the miter's tip, which the miter limit bounds. ISO 32000-1, 8.4.3. Joins other than
// round and bevel draw as miters.
class StrokeReach {
 public:
  explicit StrokeReach(const CQX_StrokeState& pen)
      : half_(std::abs(double{pen.line_width}) / 2),
        miter_limit_(pen.line_join == LineJoin::Round || pen.line_join == LineJoin::Bevel
                         ? 1
                         : std::max(double{pen.miter_limit}, 1.0)),
        line_(half_ * (pen.line_cap == LineCap::Square ? std::numbers::sqrt2 : 1)) {}

  // Whether a box grown by any reach stays within floats.
  bool IsBounded() const { return std::max(half_ * miter_limit_, line_) < std::numeric_limits<float>::max(); }

  // Around the line and its caps.
  double Line() const { return line_; }

  // Around a join of lines that arrive along `in` and leave along `out`; at the limit for directions that are not
  // known. The miter reaches half the width divided by the sine of half the angle between the lines.
  double Join(PrecisePoint in, PrecisePoint out) const {
    const double lengths = std::hypot(in.x, in.y) * std::hypot(out.x, out.y);
    const double cosine = (in.x * out.x + in.y * out.y) / lengths;
    const double sine_of_half = std::sqrt(std::max((1 + cosine) / 2, 0.0));
    const double miter = lengths > 0 && sine_of_half > 0 ? std::min(1 / sine_of_half, miter_limit_) : miter_limit_;
    return std::max(half_ * miter, line_);
  }

 private:
  double half_;
  double miter_limit_;
  double line_;
};

CQX_RectF Grown(CQX_RectF box, double by) {
  box.Inflate(static_cast<float>(by), static_cast<float>(by));
  return box;
}

// Where the dashes of a stroke lie along the lines of a subpath. ISO 32000-1, 8.4.3.6.
class DashWalk {
 public:
  // None for a line that is drawn solid, or whose dashes viewers lay out differently: an odd array, whose phase some
  // take modulo its sum, or a negative phase.
  static std::optional<DashWalk> Of(const CQX_StrokeState& pen) {
    const std::vector<float>& dashes = pen.dashes;
    if (dashes.size() % 2 || dashes.size() > kMaxDashes || QxClassifyDashArray(pen) != DashKind::Dashed ||
        !(pen.dash_phase >= 0))
      return std::nullopt;
    const double period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
    if (!std::isfinite(period) || !std::isfinite(pen.dash_phase))
      return std::nullopt;
    return DashWalk(dashes, period, pen.dash_phase);
  }

  // The pattern begins anew with each subpath.
  void Restart() { MoveTo(std::fmod(phase_, period_)); }

  // Adds the box of each dash along the line.
  void AddLine(PointF from, PointF to, std::vector<CQX_RectF>& boxes) {
    const double dx = double{to.x} - from.x;
    const double dy = double{to.y} - from.y;
    const double length = std::hypot(dx, dy);
    if (!(length <= period_ * kMaxDashPeriods)) {
      boxes.push_back(LineBox(from, to));
      MoveTo(std::fmod(Position() + length, period_));
      return;
    }
    const double slack =
        kDashSlack * (length + std::max({std::abs(from.x), std::abs(from.y), std::abs(to.x), std::abs(to.y)}));
    const auto at = [&](double distance) {
      const double t = length > 0 ? std::clamp(distance / length, 0.0, 1.0) : 0;
      return PointF{static_cast<float>(from.x + dx * t), static_cast<float>(from.y + dy * t)};
    };
    // A dash that begins where the line ends paints a cap there, and so does one of length 0.
    for (double done = 0;;) {
      const double step = std::min(left_, length - done);
      if (index_ % 2 == 0)
        boxes.push_back(LineBox(at(done - slack), at(done + step + slack)));
      done += step;
      left_ -= step;
      if (left_ > 0)
        return;
      index_ = (index_ + 1) % dashes_.size();
      left_ = dashes_[index_];
      if (!(done < length) && index_ % 2)
        return;
    }
  }

 private:
  DashWalk(const std::vector<float>& dashes, double period, double phase)
      : dashes_(dashes), period_(period), phase_(phase) {}

  // How far into the pattern the walk stands.
  double Position() const {
    return std::accumulate(dashes_.begin(), dashes_.begin() + static_cast<ptrdiff_t>(index_), 0.0) +
           (dashes_[index_] - left_);
  }

  void MoveTo(double position) {
    index_ = 0;
    while (index_ + 1 < dashes_.size() && position >= dashes_[index_]) {
      position -= dashes_[index_];
      ++index_;
    }
    left_ = std::max(dashes_[index_] - position, 0.0);
  }

  const std::vector<float>& dashes_;
  double period_;
  double phase_;
  size_t index_ = 0;
  double left_ = 0;
};

// Boxes in the path's space around each piece of a stroke's line, or each dash where dashes part it, and around each
// join. Dashes along a subpath with curves are taken as solid. None when there would be too many.
std::optional<std::vector<CQX_RectF>> StrokeBoxes(std::span<const CQX_PathPoint> points, const CQX_StrokeState& pen,
                                                  const StrokeReach& reach) {
  std::optional<DashWalk> dashes = DashWalk::Of(pen);
  std::vector<CQX_RectF> boxes, lines;
  for (size_t start = 0, end = 0; start < points.size(); start = end) {
    end = start + 1;
    while (end < points.size() && !points[end].IsMove())
      ++end;
    const std::span<const CQX_PathPoint> subpath = points.subspan(start, end - start);
    const bool curved = std::ranges::any_of(subpath, &CQX_PathPoint::IsBezier);
    DashWalk* walk = dashes && !curved ? &*dashes : nullptr;
    if (walk)
      walk->Restart();
    lines.clear();
    const auto add_line = [&](PointF from, PointF to) {
      walk ? walk->AddLine(from, to, lines) : lines.push_back(LineBox(from, to));
    };
    // The directions at the joins of a subpath with curves are not followed.
    const auto add_join = [&](PointF before, PointF at, PointF after) {
      const PrecisePoint in = curved ? PrecisePoint() : PrecisePoint{double{at.x} - before.x, double{at.y} - before.y};
      const PrecisePoint out = curved ? PrecisePoint() : PrecisePoint{double{after.x} - at.x, double{after.y} - at.y};
      boxes.push_back(Grown(PointBox(at), reach.Join(in, out)));
    };
    const size_t last = subpath.size() - 1;
    // A subpath without length paints its caps.
    if (last == 0)
      lines.push_back(PointBox(subpath[0].Position()));
    for (size_t i = 1, to = 1; i <= last; i = to + 1) {
      to = subpath[i].IsBezier() ? std::min(i + 2, last) : i;
      CQX_RectF curve = PointBox(subpath[i - 1].Position());
      for (size_t k = i; k <= to; ++k)
        curve.UpdateRect(subpath[k].x, subpath[k].y);
      subpath[i].IsBezier() ? lines.push_back(curve) : add_line(subpath[i - 1].Position(), subpath[i].Position());
      if (to < last)
        add_join(subpath[to - 1].Position(), subpath[to].Position(), subpath[to + 1].Position());
    }
    if (last > 0 && subpath[last].Closes()) {
      const PointF first = subpath[0].Position();
      const PointF back = subpath[last].Position();
      // A subpath that ends where it began closes without a line of its own.
      if (back != first) {
        add_line(back, first);
        add_join(subpath[last - 1].Position(), back, first);
      }
      add_join(back == first ? subpath[last - 1].Position() : back, first, subpath[1].Position());
    }
    if (boxes.size() + lines.size() > kMaxBoxesFollowed)
      return std::nullopt;
    for (const CQX_RectF& line : lines)
      boxes.push_back(Grown(line, reach.Line()));
  }
  return boxes;
}

// Merges neighbouring boxes, in the order that they come in, until few enough remain.
void Coarsen(std::vector<CQX_RectF>& boxes) {
  while (boxes.size() > kMaxBoxes) {
    size_t kept = 0;
    for (size_t i = 0; i < boxes.size(); i += 2) {
      boxes[kept] = boxes[i];
      if (i + 1 < boxes.size())
        boxes[kept].Union(boxes[i + 1]);
      ++kept;
    }
    boxes.resize(kept);
  }
}

// The parts of boxes that lie in any of `within`; in the box around them all where there are too many to pair.
std::vector<CQX_RectF> Narrowed(std::span<const CQX_RectF> boxes, std::span<const CQX_RectF> within) {
  std::vector<CQX_RectF> bounds(within.begin(), within.end());
  if (boxes.size() * bounds.size() > kMaxBoxesFollowed) {
    std::optional<CQX_RectF> united;
    for (const CQX_RectF& bound : within)
      Unite(united, bound);
    bounds.assign(1, united.value_or(CQX_RectF()));
  }
  std::vector<CQX_RectF> parts;
  for (const CQX_RectF& box : boxes) {
    for (const CQX_RectF& bound : bounds) {
      CQX_RectF part = box;
      part.Intersect(bound);
      if (!part.IsEmpty())
        parts.push_back(part);
    }
  }
  Coarsen(parts);
  return parts;
}

// Whether the glyphs of text are told apart by their boxes: not those of Type 3, which paint what their procedures do,
// nor those whose place or stroke is uncertain, nor more than can be followed.
bool TellsGlyphsApart(const VUZE_TextObject& text) {
  const VUZE_Font* font = text.font();
  return font && font->GetKind() != FontKind::Type3 && !text.HasUncertainPlacement() &&
         !ModeStrokes(text.text_state->mode) && text.items().size() <= kMaxBoxesFollowed;
}

// The box of each glyph of text that only fills, in the holder's space. Text that strokes, and glyphs that may paint
// beyond their boxes, lie elsewhere in some viewers or have no box, count by the text's box.
std::vector<CQX_RectF> GlyphBoxes(const VUZE_TextObject& text) {
  if (!TellsGlyphsApart(text))
    return {ShownBox(text)};
  const CQX_AffineMatrix to_holder = text.TextMatrix();
  std::vector<CQX_RectF> boxes;
  for (const TextItem& item : text.items()) {
    if (item.IsKerning())
      continue;
    const CQX_RectF box = text.ItemBox(item);
    if (box.IsEmpty())
      return {ShownBox(text)};
    boxes.push_back(to_holder.MapRect(box));
  }
  Coarsen(boxes);
  Clip(boxes, text.clip_path());
  return boxes;
}

// Boxes in the holder's space that together hold all that an object paints, within its clip, with one of its colours
// or, without one, with both. A path counts by each subpath's fill, and by each piece of its stroke, or each dash,
// grown by how far the stroke reaches, and text by its glyphs; anything else by its box.
std::vector<CQX_RectF> PaintedBoxes(const VUZE_GraphicsObject& object, std::optional<PaintTarget> paint = {}) {
  if (const auto* text = object.As<VUZE_TextObject>()) {
    // Text that only fills paints nothing with its stroke colour, nor text that only strokes with its fill colour, and
    // mutool reads no text of the cell for it: a line after a stroke in a pattern kept the words of the copies under
    // it. Text that clips too is left as it is, whose clip poppler may let go.
    const TextRenderMode mode = text->text_state ? text->text_state->mode : TextRenderMode::Fill;
    if ((paint == PaintTarget::Stroke && mode == TextRenderMode::Fill) ||
        (paint == PaintTarget::Fill && mode == TextRenderMode::Stroke))
      return {};
    return GlyphBoxes(*text);
  }
  const auto* path = object.As<VUZE_PathObject>();
  const bool fills = path && path->fill_type != FillType::None && paint != PaintTarget::Stroke;
  const bool strokes = path && path->stroke && paint != PaintTarget::Fill;
  static const CQX_StrokeState kDefaultPen;
  const CQX_StrokeState& pen = path && path->stroke_state ? *path->stroke_state : kDefaultPen;
  const StrokeReach reach(pen);
  // A path that paints with the colour neither by filling nor by stroking paints nothing with it, in either viewer,
  // and mutool reads no text of the cell for it. Counted by its box, a fill whose stroke colour is the pattern kept
  // the words of the copies in that box, which its subpaths pass by.
  if (path && paint && !fills && !strokes)
    return {};
  if ((!fills && !strokes) || !reach.IsBounded())
    return {ShownBox(object)};
  const std::span<const CQX_PathPoint> points = path->path.GetPoints();
  const std::optional<std::vector<CQX_RectF>> lines =
      strokes ? StrokeBoxes(points, pen, reach) : std::vector<CQX_RectF>();
  const std::vector<CQX_RectF> subpaths = fills ? SubpathBoxes(points) : std::vector<CQX_RectF>();
  if (!lines || lines->size() + subpaths.size() > kMaxBoxesFollowed)
    return {ShownBox(object)};
  std::vector<CQX_RectF> boxes;
  for (const CQX_RectF& subpath : subpaths)
    boxes.push_back(path->matrix->MapRect(subpath));
  for (const CQX_RectF& line : *lines)
    boxes.push_back(Grown(path->matrix->MapRect(line), kHairlineMargin));
  Coarsen(boxes);
  Clip(boxes, object.clip_path());
  return boxes;
}

// Fill modes of the polygon clipper.
constexpr uint32_t kEvenOddMode = 1, kWindingMode = 2;

// What one object paints with one of its colours, within its clip, as polygons of lines in the holder's space,
// magnified so that a unit of the page spans many units: a fill by its rule, a stroke by its outline, and each path of
// its clip. Tells which copies of a cell a path really shows, where the boxes of its subpaths and of the pieces of its
// line may hold copies that it passes by.
class PaintedShape {
 public:
  // None where the boxes must stand in: text, images and forms, and paths beyond the limits. An object of a form that
  // inherits the colour is taken to the holder's space by `to_holder`, and clipped by `outer` too.
  static std::unique_ptr<const PaintedShape> Of(const VUZE_GraphicsObject& object, PaintTarget paint,
                                                const CQX_AffineMatrix& to_page, const CQX_AffineMatrix& to_holder,
                                                const VUZE_ClipPathRef& outer);

  // Whether the shape may paint anything in the rectangle of the holder's space, grown by a margin, beyond the areas.
  // Each point visited counts towards `work`, and when it has run out the answer is yes.
  bool Shows(const CQX_RectF& rect, const CQX_AffineMatrix& to_page, std::span<const CRedactionArea* const> areas,
             size_t& work) const;

 private:
  // Lines that fill by a rule: the painted outline, then each clip path.
  struct Layer {
    CQX_Path lines;
    bool even_odd;
    CQX_RectF box;
  };

  PaintedShape(std::vector<Layer> layers, double scale, double margin)
      : layers_(std::move(layers)), scale_(scale), margin_(margin) {}

  CQX_RectF Magnified(const CQX_RectF& rect) const;

  std::vector<Layer> layers_;
  size_t points_ = 0;
  double scale_;
  // In the holder's space.
  double margin_;

  friend class ShapeBuilder;
};

// How far beyond a box, in the page's units, renderers may let what a shape paints reach: a pixel at 72 dpi, in which
// both may show.
constexpr double kShapeMargin = 1;
// Each unit of the page spans this many units of a shape, so that the lines of curves and outlines lie close.
constexpr double kShapeDetail = 16;
// Coordinates of a shape stay within this, where the clipper computes in integers exactly.
constexpr double kShapeLimit = 1e8;
// Beyond this many points in the outline of a stroke, or in all the layers of a shape, its boxes stand in.
constexpr size_t kMaxOutlinePoints = size_t{1} << 18;
constexpr size_t kMaxShapePoints = size_t{1} << 18;
// A shape of more points than this is not cut at the areas by the clipper, whose time may grow with the square of
// them; where an area meets the box, the shape counts as shown there.
constexpr size_t kMaxClippedPoints = 256;
// A part of a shape beyond the areas that is narrower than this, in the page's units, is a seam of arithmetic.
constexpr double kShapeSeam = 0.01;

CQX_Path RectPath(const CQX_RectF& rect) {
  CQX_Path path;
  if (!path.AppendRect(rect.left, rect.bottom, rect.right, rect.top))
    throw std::bad_alloc();
  return path;
}

// The points of a path under a matrix, with its curves followed by lines.
std::optional<CQX_Path> Flattened(const CQX_Path& path, const CQX_AffineMatrix& matrix) {
  CQX_Path lines;
  const std::span<const CQX_PathPoint> points = path.GetPoints();
  std::vector<PointF> polyline;
  for (size_t i = 0; i < points.size(); ++i) {
    const PointF at = matrix.Transform(points[i].Position());
    if (!std::isfinite(at.x) || !std::isfinite(at.y) ||
        std::max(std::abs(double{at.x}), std::abs(double{at.y})) >= kShapeLimit)
      return std::nullopt;
    if (points[i].IsBezier() && i > 0 && i + 2 < points.size()) {
      polyline.clear();
      QxFlattenCurve({matrix.Transform(points[i - 1].Position()), at, matrix.Transform(points[i + 1].Position()),
                      matrix.Transform(points[i + 2].Position())},
                     polyline);
      for (size_t k = 1; k < polyline.size(); ++k) {
        if (!lines.AppendPoint(polyline[k].x, polyline[k].y, kPathLineTo))
          throw std::bad_alloc();
      }
      i += 2;
      continue;
    }
    if (!lines.AppendPoint(at.x, at.y, points[i].IsMove() || i == 0 ? kPathMoveTo : kPathLineTo))
      throw std::bad_alloc();
  }
  if (lines.GetPointCount() > static_cast<int>(kMaxShapePoints))
    return std::nullopt;
  return lines;
}

class ShapeBuilder {
 public:
  static std::unique_ptr<const PaintedShape> Build(const VUZE_GraphicsObject& object, PaintTarget paint,
                                                   const CQX_AffineMatrix& to_page, const CQX_AffineMatrix& to_holder,
                                                   const VUZE_ClipPathRef& outer) {
    const auto* path = object.As<VUZE_PathObject>();
    if (!path || path->path.GetPointCount() > static_cast<int>(kMaxBoxesFollowed))
      return nullptr;
    const Stretch stretch = StretchOf(*path->matrix * to_holder * to_page);
    const Stretch on_page = StretchOf(to_page);
    const double scale = kShapeDetail * on_page.most;
    if (!std::isfinite(scale) || !(on_page.least > 0) || !(stretch.least > 0))
      return nullptr;
    const CQX_AffineMatrix magnify(static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0);
    CQX_AffineMatrix holder_to_shape = to_holder;
    holder_to_shape.Concat(magnify);
    CQX_AffineMatrix path_to_shape = path->matrix;
    path_to_shape.Concat(holder_to_shape);
    std::vector<PaintedShape::Layer> layers;
    std::optional<CQX_Path> painted;
    bool even_odd = false;
    if (paint == PaintTarget::Fill) {
      if (path->fill_type == FillType::None)
        return nullptr;
      painted = Flattened(path->path, path_to_shape);
      even_odd = path->fill_type == FillType::EvenOdd;
    } else {
      static const CQX_StrokeState kDefaultPen;
      CQX_StrokeState pen = path->stroke_state ? *path->stroke_state : kDefaultPen;
      if (!path->stroke || !std::isfinite(pen.line_width))
        return nullptr;
      // Viewers draw a line at least a pixel wide, a unit of the page at 72 dpi, in every direction.
      pen.line_width = static_cast<float>(std::max(std::abs(double{pen.line_width}), 1 / stretch.least));
      // Dashes that viewers lay out alike are followed; any others count as solid, as the boxes take them.
      const bool curved = std::ranges::any_of(path->path.GetPoints(), &CQX_PathPoint::IsBezier);
      if (!pen.dashes.empty() && (curved || !DashWalk::Of(pen)))
        pen.dashes.clear();
      const double outline_scale =
          std::min(kShapeDetail * stretch.most, double{kDeviceLimit} / std::abs(pen.line_width));
      const std::optional<CQX_Path> outline =
          QxStrokeOutline(path->path, pen, static_cast<float>(outline_scale), kMaxOutlinePoints);
      if (!outline)
        return nullptr;
      painted = Flattened(*outline, path_to_shape);
    }
    if (!painted || painted->IsEmpty())
      return nullptr;
    size_t points = static_cast<size_t>(painted->GetPointCount());
    layers.push_back({std::move(*painted), even_odd, {}});
    for (const auto& [clip_path, clip_to_shape] :
         {std::pair<const VUZE_ClipPathRef*, const CQX_AffineMatrix*>{&object.clip_path(), &holder_to_shape},
          {&outer, &magnify}}) {
      for (const VUZE_ClipPathData* element : clip_path->Elements()) {
        // Text that clips is left out, which only makes the shape larger.
        if (element->IsText() || !element->path)
          continue;
        std::optional<CQX_Path> clip = Flattened(*element->path, *clip_to_shape);
        if (!clip || clip->IsEmpty() || (points += static_cast<size_t>(clip->GetPointCount())) > kMaxShapePoints)
          return nullptr;
        layers.push_back({std::move(*clip), element->fill_type == FillType::EvenOdd, {}});
      }
    }
    for (PaintedShape::Layer& layer : layers)
      layer.box = layer.lines.GetBoundingBox();
    auto shape =
        std::unique_ptr<PaintedShape>(new PaintedShape(std::move(layers), scale, kShapeMargin / on_page.least));
    shape->points_ = points;
    return shape;
  }
};

std::unique_ptr<const PaintedShape> PaintedShape::Of(const VUZE_GraphicsObject& object, PaintTarget paint,
                                                     const CQX_AffineMatrix& to_page, const CQX_AffineMatrix& to_holder,
                                                     const VUZE_ClipPathRef& outer) {
  return ShapeBuilder::Build(object, paint, to_page, to_holder, outer);
}

CQX_RectF PaintedShape::Magnified(const CQX_RectF& rect) const {
  const auto times = [&](float value) { return static_cast<float>(value * scale_); };
  return {times(rect.left), times(rect.right), times(rect.bottom), times(rect.top)};
}

// How lines that fill by a rule meet a rectangle.
enum class FillMeeting {
  // Nothing of the rectangle is painted.
  None,
  // All of it is.
  Whole,
  // An edge passes through it. There is mostly paint on one side, but not always: edges that lie on each other cancel,
  // as a subpath given twice does under the even-odd rule, or once each way under the nonzero rule.
  Edge,
};

// How lines that fill by a rule meet the rectangle: without an edge through it, the whole rectangle lies as its centre
// does.
FillMeeting FillMeets(const CQX_Path& lines, bool even_odd, const CQX_RectF& rect) {
  const double center_x = (double{rect.left} + rect.right) / 2;
  const double center_y = (double{rect.bottom} + rect.top) / 2;
  // By clipping the line's parameter to each side.
  const auto crosses = [&](PointF from, PointF to) {
    const double dx = double{to.x} - from.x;
    const double dy = double{to.y} - from.y;
    double enter = 0, leave = 1;
    const auto side = [&](double towards, double distance) {
      if (towards == 0)
        return distance >= 0;
      const double t = distance / towards;
      towards < 0 ? enter = std::max(enter, t) : leave = std::min(leave, t);
      return enter <= leave;
    };
    return side(-dx, from.x - rect.left) && side(dx, rect.right - from.x) && side(-dy, from.y - rect.bottom) &&
           side(dy, rect.top - from.y);
  };
  int winding = 0;
  const std::span<const CQX_PathPoint> points = lines.GetPoints();
  for (size_t start = 0, end = 0; start < points.size(); start = end) {
    end = start + 1;
    while (end < points.size() && !points[end].IsMove())
      ++end;
    for (size_t i = start; i < end; ++i) {
      const PointF from = points[i].Position();
      const PointF to = points[i + 1 < end ? i + 1 : start].Position();
      if (crosses(from, to))
        return FillMeeting::Edge;
      // Crossings of the ray leftwards from the centre, by direction.
      if ((from.y > center_y) != (to.y > center_y) &&
          center_x > from.x + (center_y - from.y) * (double{to.x} - from.x) / (double{to.y} - from.y))
        winding += to.y > from.y ? 1 : -1;
    }
  }
  return (even_odd ? winding % 2 != 0 : winding != 0) ? FillMeeting::Whole : FillMeeting::None;
}

bool PaintedShape::Shows(const CQX_RectF& rect, const CQX_AffineMatrix& to_page,
                         std::span<const CRedactionArea* const> areas, size_t& work) const {
  if (work < points_)
    return true;
  work -= points_;
  CQX_RectF grown = rect;
  grown.Inflate(static_cast<float>(margin_), static_cast<float>(margin_));
  const CQX_RectF magnified = Magnified(grown);
  bool edged = false;
  for (const Layer& layer : layers_) {
    if (!RectsMeet(magnified, layer.box))
      return false;
    const FillMeeting meeting = FillMeets(layer.lines, layer.even_odd, magnified);
    if (meeting == FillMeeting::None)
      return false;
    edged |= meeting == FillMeeting::Edge;
  }
  std::vector<const CRedactionArea*> near;
  for (const CRedactionArea* area : areas) {
    if (area->Meets(grown, to_page))
      near.push_back(area);
  }
  // Where edges pass through the rectangle, the clipper tells whether they leave paint there; when no area is near,
  // what it leaves is what shows.
  if (near.empty() && !edged)
    return true;
  if (points_ > kMaxClippedPoints)
    return true;
  // What the layers together paint in the rectangle, then what of it lies beyond the areas, each a polygon on the page.
  CQX_Path left = RectPath(magnified);
  for (const Layer& layer : layers_) {
    CQX_Path common;
    (void)CQX_GraphicsClipperImp().CombinePaths(left, layer.lines, {.intersection = &common}, kWindingMode,
                                                layer.even_odd ? kEvenOddMode : kWindingMode);
    // Nothing in common: the layer paints nothing in the rectangle, as where edges on each other cancel.
    if (common.IsEmpty())
      return false;
    left = std::move(common);
  }
  CQX_AffineMatrix from_page = to_page.Inverse();
  from_page.Concat(static_cast<float>(scale_), 0, 0, static_cast<float>(scale_), 0, 0);
  for (const CRedactionArea* area : near) {
    CQX_Path outline;
    if (!outline.AppendPoints(area->outline))
      throw std::bad_alloc();
    outline.Transform(&from_page);
    CQX_Path beyond;
    (void)CQX_GraphicsClipperImp().CombinePaths(left, outline, {.first_minus_second = &beyond}, kWindingMode,
                                                kWindingMode);
    if (beyond.IsEmpty())
      return false;
    left = std::move(beyond);
  }
  const CQX_RectF rest = left.GetBoundingBox();
  const double seam = kShapeSeam * scale_ / StretchOf(to_page).most;
  return rest.Width() > seam && rest.Height() > seam;
}

VUZE_Stream* TilingStream(const PaintColor& color) {
  const VUZE_Pattern* pattern = color.value.GetPattern();
  return pattern && pattern->type() == PatternType::Tiling ? ObjectCast<VUZE_Stream>(pattern->object()) : nullptr;
}

// ISO 32000-1, 8.7.3.1: a pattern maps to the default space of the content that names it. The objects of a form or
// cell already have its matrix applied; those of a page are in its default space.
CQX_AffineMatrix ParentToHolder(const VUZE_ContentHolder& holder) {
  return holder.form_stream() ? holder.dict()->GetMatrix("Matrix") : CQX_AffineMatrix();
}

// Where an object of the holder shows; nowhere for one of a cell that is taken out, or kept without being seen.
std::vector<CellView> ViewsOf(const PatternPainters& painters, const VUZE_GraphicsObject& object) {
  if (!painters.placements)
    return {{painters.to_page}};
  const auto found = painters.placements->find(&object);
  if (found == painters.placements->end())
    return {};
  if (!found->second.seen.empty())
    return found->second.seen;
  if (found->second.at)
    return {{*found->second.at}};
  return {};
}

bool IsCovered(const CQX_RectF& rect, const CQX_AffineMatrix& to_page, std::span<const CRedactionArea* const> areas) {
  return std::ranges::any_of(areas, [&](const CRedactionArea* area) {
    const CQX_AffineMatrix to_frame = to_page * area->matrix;
    const PointF corners[] = {
        {rect.left, rect.bottom}, {rect.left, rect.top}, {rect.right, rect.bottom}, {rect.right, rect.top}};
    return std::ranges::all_of(corners, [&](PointF corner) {
      const PointF in_frame = to_frame.Transform(corner);
      return area->box.Contains(in_frame.x, in_frame.y);
    });
  });
}

bool MeetsAny(const CQX_RectF& rect, const CQX_AffineMatrix& to_page, std::span<const CRedactionArea* const> areas) {
  return std::ranges::any_of(areas, [&](const CRedactionArea* area) { return area->Meets(rect, to_page); });
}

// The lowest and the highest corner on the page of a box that `to_page` keeps upright.
std::pair<PrecisePoint, PrecisePoint> PageCorners(const CQX_RectF& box, const PreciseMatrix& to_page) {
  PrecisePoint low = to_page.Transform({box.left, box.bottom});
  PrecisePoint high = to_page.Transform({box.right, box.top});
  if (low.x > high.x)
    std::swap(low.x, high.x);
  if (low.y > high.y)
    std::swap(low.y, high.y);
  return {low, high};
}

// Renderers smooth the edge of what paints with a pattern and those of the cell's objects apart, so that what lies
// beyond the edge within its pixel shows too. A box of the holder's space, grown to the edges of the pixels at 72 dpi
// that its own edges pass through on the page, where the page's whole units are pixels' edges; by a pixel where the
// page turns or slants it.
CQX_RectF ToPixelEdges(const CQX_RectF& box, const CQX_AffineMatrix& to_page) {
  // Closer than this to a pixel's edge, an edge lies on it and a rounding off.
  constexpr double kOnEdge = 1e-4;
  const bool upright = (to_page.b == 0 && to_page.c == 0) || (to_page.a == 0 && to_page.d == 0);
  const double least = StretchOf(to_page).least;
  if (!upright || !(least > 0) || box.IsEmpty())
    return least > 0 ? Grown(box, kShapeMargin / least) : box;
  const PreciseMatrix precise = PreciseMatrix::From(to_page);
  const std::optional<PreciseMatrix> back = precise.Inverse();
  if (!back)
    return box;
  const auto [low, high] = PageCorners(box, precise);
  const PrecisePoint corners[] = {back->Transform({std::floor(low.x + kOnEdge), std::floor(low.y + kOnEdge)}),
                                  back->Transform({std::ceil(high.x - kOnEdge), std::ceil(high.y - kOnEdge)})};
  CQX_RectF grown = box;
  for (const PrecisePoint corner : corners)
    grown.UpdateRect(static_cast<float>(corner.x), static_cast<float>(corner.y));
  return std::ranges::all_of(std::initializer_list<float>{grown.left, grown.right, grown.bottom, grown.top},
                             [](float side) { return std::isfinite(side); })
             ? grown
             : box;
}

// poppler moves each edge of an upright rectangle to the nearest pixel's edge, and widens one that this leaves without
// width to the pixel that begins there: a strip of a cell narrower than a pixel may fill a pixel that lies up to half a
// pixel beyond it. A box of the cell's space, grown by that much along each axis of the page in which it is narrower
// than a pixel at 72 dpi, where `to_page` keeps the axes upright.
CQX_RectF WithSnapReach(const CQX_RectF& box, const CQX_AffineMatrix& to_page) {
  // Half a pixel, which rounds up, and a rounding beyond.
  constexpr double kSnapReach = 0.5 + 1e-4;
  const bool upright = (to_page.b == 0 && to_page.c == 0) || (to_page.a == 0 && to_page.d == 0);
  const PreciseMatrix precise = PreciseMatrix::From(to_page);
  const std::optional<PreciseMatrix> back = precise.Inverse();
  if (!upright || !back || box.IsEmpty())
    return box;
  const auto [low, high] = PageCorners(box, precise);
  const double x_reach = high.x - low.x < 1 ? kSnapReach : 0;
  const double y_reach = high.y - low.y < 1 ? kSnapReach : 0;
  if (x_reach == 0 && y_reach == 0)
    return box;
  CQX_RectF grown = box;
  for (const PrecisePoint corner :
       {back->Transform({low.x - x_reach, low.y - y_reach}), back->Transform({high.x + x_reach, high.y + y_reach})})
    grown.UpdateRect(static_cast<float>(corner.x), static_cast<float>(corner.y));
  return std::ranges::all_of(std::initializer_list<float>{grown.left, grown.right, grown.bottom, grown.top},
                             [](float side) { return std::isfinite(side); })
             ? grown
             : box;
}

// What an object paints with a pattern, in its holder's space, and where the pattern's cells lie: moved by `shift`
// after the holder's lattice. It shows through the copy of a cell that holds it, if any.
struct Region {
  CQX_RectF box;
  CQX_AffineMatrix shift;
  // Of the painted object's sources.
  size_t source = 0;
  CQX_AffineMatrix to_page = {};
  const ShownCell* through = nullptr;
  // Laid out as poppler lays out a pattern that a cell paints with, in the page's units.
  bool in_page_units = false;
};

// An object that paints with a pattern, with one of its colours, and the shape of what it paints once that is needed.
// An object of a form that inherits the colour lies in the form, which `to_holder` places and whose clip is `outer`.
struct PaintSource {
  const VUZE_GraphicsObject* object;
  PaintTarget paint;
  CQX_AffineMatrix to_page;
  CQX_AffineMatrix to_holder = {};
  VUZE_ClipPathRef outer = {};
  std::optional<std::unique_ptr<const PaintedShape>> shape = {};
};

// Beyond this many regions of one pattern, all of its cell counts as shown beside the areas.
constexpr size_t kMaxRegions = size_t{1} << 20;

// One tiling pattern as the objects of one holder paint with it.
struct Painted {
  // None where the boxes of what the source paints stand in.
  const PaintedShape* ShapeOf(size_t source) {
    PaintSource& painting = sources[source];
    if (!painting.shape)
      painting.shape =
          PaintedShape::Of(*painting.object, painting.paint, painting.to_page, painting.to_holder, painting.outer);
    return painting.shape->get();
  }

  VUZE_Stream* stream;
  std::vector<Region> regions = {};
  std::vector<PaintSource> sources = {};
  // The objects of the holder that paint with it.
  std::set<const VUZE_GraphicsObject*> painters = {};
  bool beyond_counting = false;
};

// An object that paints with a pattern that the form holding it inherits as the colour, with the matrix that takes it
// to the holder's space, and the one that takes that form's own space there.
struct InheritedPainter {
  const VUZE_GraphicsObject* object;
  CQX_AffineMatrix to_holder;
  CQX_AffineMatrix form_to_holder;
};

// The objects that paint with a pattern where a form, which `object` draws, inherits it as the colour: the form's
// objects, and those of the forms that they draw alike.
class InheritedPaint {
 public:
  // None when there are too many to follow.
  static std::optional<std::vector<InheritedPainter>> Of(const VUZE_FormObject& object, PaintTarget paint,
                                                         const VUZE_Stream* stream) {
    InheritedPaint found(paint, stream);
    if (!found.Follow(object, object.matrix, 0))
      return std::nullopt;
    return std::move(found.objects_);
  }

 private:
  InheritedPaint(PaintTarget paint, const VUZE_Stream* stream) : paint_(paint), stream_(stream) {}

  bool Follow(const VUZE_FormObject& object, const CQX_AffineMatrix& to_holder, int depth) {
    if (!object.form)
      return false;
    const VUZE_ColorStateRef& inherited = object.form->inherited_states().color_state;
    if (!inherited || TilingStream((*inherited)[paint_]) != stream_ || depth >= kMaxFormDepth)
      return false;
    const CQX_AffineMatrix form_to_holder = Product(object.form->dict()->GetMatrix("Matrix"), to_holder);
    for (const VUZE_GraphicsObject& inner : object.form->objects()) {
      if (!inner.color_state || !PaintsInItsColours(inner) || TilingStream((*inner.color_state)[paint_]) != stream_ ||
          !(*inner.color_state)[paint_].chosen_outside)
        continue;
      const auto* form = inner.As<VUZE_FormObject>();
      if (form && !Follow(*form, Product(form->matrix, to_holder), depth + 1))
        return false;
      if (!form)
        objects_.push_back({&inner, to_holder, form_to_holder});
      if (objects_.size() > kMaxBoxesFollowed)
        return false;
    }
    return true;
  }

  PaintTarget paint_;
  const VUZE_Stream* stream_;
  std::vector<InheritedPainter> objects_;
};

// Where poppler lays out the pattern's cells otherwise than by the matrix that mutool takes, the move after the
// holder's lattice that takes one layout to the other.
std::optional<CQX_AffineMatrix> ToPopplerLayout(const VUZE_Stream& pattern, const CQX_AffineMatrix& parent_to_holder) {
  const VUZE_Dictionary& dict = *pattern.GetDict();
  const CQX_AffineMatrix matrix = dict.GetMatrix("Matrix");
  const CQX_AffineMatrix poppler = PopplerCellMatrix(dict);
  const std::optional<PreciseMatrix> back = PreciseMatrix::From(matrix).Inverse();
  const std::optional<PreciseMatrix> holder_back = PreciseMatrix::From(parent_to_holder).Inverse();
  if (matrix == poppler || !back || !holder_back)
    return std::nullopt;
  return (*holder_back * *back * PreciseMatrix::From(poppler) * PreciseMatrix::From(parent_to_holder)).Rounded();
}

// Whether a copy of a cell lies where only poppler's layout in the page's units puts it.
bool InPageUnits(const ShownCell* copy);

// For some fills, poppler lays out a pattern that a cell paints with from the origin of each copy of the cell, turned
// as the cell is there, but in the page's units: each axis of the cell's space, as `to_page` takes it to the page,
// keeps its direction and is a unit long. The move after the holder's lattice, at the copy of the cell that `to_page`
// places, that takes its layout there; that of the page's space where an axis has no length.
CQX_AffineMatrix PopplerCellLayout(const CQX_AffineMatrix& parent_to_holder, const CQX_AffineMatrix& to_page) {
  const PreciseMatrix parent = PreciseMatrix::From(parent_to_holder);
  const PreciseMatrix placed = PreciseMatrix::From(to_page);
  const std::optional<PreciseMatrix> from_parent = parent.Inverse();
  const std::optional<PreciseMatrix> from_page = placed.Inverse();
  if (!from_parent || !from_page)
    return Product(parent_to_holder.Inverse(), to_page.Inverse());
  const PreciseMatrix cell = parent * placed;
  const double x_length = std::hypot(cell.a, cell.b);
  const double y_length = std::hypot(cell.c, cell.d);
  if (!(x_length > 0) || !(y_length > 0) || !std::isfinite(x_length) || !std::isfinite(y_length))
    return (*from_parent * *from_page).Rounded();
  const PreciseMatrix in_units{
      cell.a / x_length, cell.b / x_length, cell.c / y_length, cell.d / y_length, cell.e, cell.f};
  return (*from_parent * in_units * *from_page).Rounded();
}

// Those of the patterns that `only` lists, if given; with `first_base`, laid out also as mutool lays out a later fill.
// Without `in_page_units`, every layout but poppler's in the page's units counts, where no reading is given.
std::vector<Painted> FindPainted(const PatternPainters& painters,
                                 const std::function<bool(const VUZE_Stream*)>& only = {},
                                 const FirstBase& first_base = {}, std::optional<Reading> reading = std::nullopt,
                                 bool in_page_units = true) {
  std::vector<Painted> found;
  const CQX_AffineMatrix parent_to_holder = ParentToHolder(painters.holder);
  for (const VUZE_GraphicsObject& object : painters.holder.objects()) {
    const std::vector<CellView> views = ViewsOf(painters, object);
    if (views.empty() || !object.color_state || !PaintsInItsColours(object))
      continue;
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      // A pattern that a form's content paints with because the content that draws the form had chosen it belongs to
      // that content, which gives it its own copy; the form's own choice of one, even of the same, is its own.
      VUZE_Stream* stream = TilingStream((*object.color_state)[target]);
      if (!stream || (*object.color_state)[target].chosen_outside || (only && !only(stream)))
        continue;
      auto painted = std::ranges::find_if(found, [&](const Painted& known) { return known.stream == stream; });
      if (painted == found.end())
        painted = found.insert(found.end(), {stream});
      painted->painters.insert(&object);
      // A form paints with the colour where its objects do, and within its box and the clip in force where it is drawn.
      const auto* form = object.As<VUZE_FormObject>();
      auto drawn = form ? InheritedPaint::Of(*form, target, stream) : std::nullopt;
      const bool through_form = drawn.has_value();
      if (!drawn)
        drawn.emplace(1, InheritedPainter{&object, {}, {}});
      for (const auto& [painter, to_holder, form_to_holder] : *drawn) {
        // Some viewers lay an inherited pattern out in the space of the form that paints with it, as if it had chosen
        // it, and others in that of the content that chose it, as ISO 32000-1 does. Both count.
        std::vector<CQX_AffineMatrix> layouts = {{}};
        if (through_form && form_to_holder != parent_to_holder)
          layouts.push_back(Product(parent_to_holder.Inverse(), form_to_holder));
        // mutool moves the drawing of the cell at the pattern's first fill at this scale to every later fill.
        std::optional<size_t> first_fill;
        if (first_base) {
          const CQX_AffineMatrix base = Product(parent_to_holder, painters.to_page);
          const std::optional<CQX_AffineMatrix> first =
              first_base(stream, Product(stream->GetDict()->GetMatrix("Matrix"), base));
          if (first && *first != base) {
            first_fill = layouts.size();
            layouts.push_back(Product(Product(parent_to_holder.Inverse(), *first), painters.to_page.Inverse()));
          }
        }
        // One reading takes one of those: the first fill's, else the form's, else the one at hand.
        if (reading) {
          CQX_AffineMatrix one = {};
          if (reading->in_form && through_form && form_to_holder != parent_to_holder)
            one = layouts[1];
          if (reading->as_first_fill && first_fill)
            one = layouts[*first_fill];
          layouts = {one};
        }
        // So do the layouts of both readings of a matrix that viewers read otherwise.
        const std::optional<CQX_AffineMatrix> to_poppler = ToPopplerLayout(*stream, parent_to_holder);
        if (to_poppler) {
          if (reading) {
            if (reading->other_matrix)
              layouts = {Product(*to_poppler, layouts[0])};
          } else {
            for (size_t i = 0, count = layouts.size(); i < count; ++i)
              layouts.push_back(Product(*to_poppler, layouts[i]));
          }
        }
        const size_t source = painted->sources.size();
        painted->sources.push_back({painter, target, views.front().to_page, to_holder,
                                    through_form ? object.clip_path() : VUZE_ClipPathRef()});
        for (CQX_RectF box : PaintedBoxes(*painter, target)) {
          if (through_form) {
            box = to_holder.MapRect(box);
            box.Intersect(ShownBox(object));
          }
          // What has no area paints nothing.
          if (box.IsEmpty())
            continue;
          for (const CellView& view : views) {
            const bool through_page_units = InPageUnits(view.through);
            if (through_page_units && !in_page_units && !reading)
              continue;
            const CQX_RectF reach = ToPixelEdges(box, view.to_page);
            // The reading takes the page's space from its origin.
            if (painters.placements && reading && reading->in_page_space) {
              painted->regions.push_back({reach, Product(parent_to_holder.Inverse(), view.to_page.Inverse()), source,
                                          view.to_page, view.through, true});
              continue;
            }
            for (const CQX_AffineMatrix& layout : layouts) {
              // Within a cell that repeats, some viewers lay out a pattern from the cell's first position, and others
              // from the position at hand, as ISO 32000-1 does. Both count.
              const bool moves = painters.placements && view.to_page != painters.to_page;
              const CQX_AffineMatrix from_first = Product(layout, Product(painters.to_page, view.to_page.Inverse()));
              if (!reading || !reading->from_first_copy || !moves)
                painted->regions.push_back({reach, layout, source, view.to_page, view.through, through_page_units});
              if (moves && (!reading || reading->from_first_copy))
                painted->regions.push_back({reach, from_first, source, view.to_page, view.through, through_page_units});
            }
            // After the others, so that a copy that they lay out too counts as theirs; by both readings of the matrix.
            if (painters.placements && !reading && in_page_units) {
              const CQX_AffineMatrix in_page = PopplerCellLayout(parent_to_holder, view.to_page);
              painted->regions.push_back({reach, in_page, source, view.to_page, view.through, true});
              if (to_poppler)
                painted->regions.push_back(
                    {reach, Product(*to_poppler, in_page), source, view.to_page, view.through, true});
            }
          }
          painted->beyond_counting |= painted->regions.size() > kMaxRegions;
        }
      }
    }
  }
  return found;
}

// Where the copies of a cell lie. The cell's objects are in the space that the pattern's matrix maps to, and each copy
// moves them by whole steps of pattern space.
class Lattice {
 public:
  // None for steps or matrices that lay out no cell.
  static std::optional<Lattice> Of(const VUZE_Dictionary& pattern, const CQX_AffineMatrix& parent_to_holder,
                                   const CQX_AffineMatrix& to_page) {
    const double x_step = std::fabs(pattern.GetNumber("XStep"));
    const double y_step = std::fabs(pattern.GetNumber("YStep"));
    const PreciseMatrix matrix = PreciseMatrix::From(pattern.GetMatrix("Matrix"));
    const PreciseMatrix to_holder = matrix * PreciseMatrix::From(parent_to_holder);
    const bool steps = std::isfinite(x_step) && std::isfinite(y_step) && x_step > 0 && y_step > 0;
    if (!steps || !IsInvertible(matrix) || !IsInvertible(to_holder) || !to_holder.RoundsFaithfully())
      return std::nullopt;
    return Lattice(x_step, y_step, matrix, parent_to_holder, to_page);
  }

  const CQX_AffineMatrix& to_page() const { return to_page_; }

  // From the cell's space to the holder's, for the copy at the position, moved by `shift` after the holder's lattice.
  CQX_AffineMatrix ToHolder(Position at, const CQX_AffineMatrix& shift = {}) const {
    return (Placed(at) * PreciseMatrix::From(shift)).Rounded();
  }
  CQX_AffineMatrix ToPage(Position at) const { return (Placed(at) * PreciseMatrix::From(to_page_)).Rounded(); }

  // Every position at which a box of the cell's space may meet a region of the holder's; none when there are too many.
  std::optional<std::vector<Position>> Meeting(const CQX_RectF& cell_box, const CQX_RectF& region) const {
    const Bounds box = Bounds::Of(cell_to_pattern_, cell_box);
    const Bounds target = Bounds::Of(holder_to_pattern_, region);
    const double first_i = std::ceil((target.left - box.right) / x_step_);
    const double last_i = std::floor((target.right - box.left) / x_step_);
    const double first_j = std::ceil((target.bottom - box.top) / y_step_);
    const double last_j = std::floor((target.top - box.bottom) / y_step_);
    if (std::isnan(first_i) || std::isnan(last_i) || std::isnan(first_j) || std::isnan(last_j))
      return std::nullopt;
    std::vector<Position> positions;
    if (first_i > last_i || first_j > last_j)
      return positions;
    const bool countable = std::fabs(first_i) < kMaxStepIndex && std::fabs(last_i) < kMaxStepIndex &&
                           std::fabs(first_j) < kMaxStepIndex && std::fabs(last_j) < kMaxStepIndex;
    if (!countable || (last_i - first_i + 1) * (last_j - first_j + 1) > kMaxPositions)
      return std::nullopt;
    for (auto i = static_cast<int64_t>(first_i); i <= static_cast<int64_t>(last_i); ++i) {
      for (auto j = static_cast<int64_t>(first_j); j <= static_cast<int64_t>(last_j); ++j)
        positions.push_back({i, j});
    }
    return positions;
  }

 private:
  // The bounds of a box that a matrix maps, in double.
  struct Bounds {
    static Bounds Of(const PreciseMatrix& matrix, const CQX_RectF& rect) {
      Bounds bounds = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
      for (const PrecisePoint corner : {PrecisePoint{rect.left, rect.bottom}, PrecisePoint{rect.left, rect.top},
                                        PrecisePoint{rect.right, rect.bottom}, PrecisePoint{rect.right, rect.top}}) {
        const PrecisePoint mapped = matrix.Transform(corner);
        bounds = {std::min(bounds.left, mapped.x), std::max(bounds.right, mapped.x), std::min(bounds.bottom, mapped.y),
                  std::max(bounds.top, mapped.y)};
      }
      return bounds;
    }

    double left, right, bottom, top;
  };

  Lattice(double x_step, double y_step, const PreciseMatrix& matrix, const CQX_AffineMatrix& parent_to_holder,
          const CQX_AffineMatrix& to_page)
      : x_step_(x_step),
        y_step_(y_step),
        step_x_{matrix.a * x_step, matrix.b * x_step},
        step_y_{matrix.c * y_step, matrix.d * y_step},
        parent_to_holder_(PreciseMatrix::From(parent_to_holder)),
        cell_to_pattern_(*matrix.Inverse()),
        holder_to_pattern_(*(matrix * parent_to_holder_).Inverse()),
        to_page_(to_page) {}

  PreciseMatrix Placed(Position at) const {
    const auto i = static_cast<double>(at.i);
    const auto j = static_cast<double>(at.j);
    const PreciseMatrix shift{1, 0, 0, 1, i * step_x_.x + j * step_y_.x, i * step_x_.y + j * step_y_.y};
    return shift * parent_to_holder_;
  }

  static bool IsInvertible(const PreciseMatrix& m) {
    return m.Inverse().has_value() && std::isfinite(m.e) && std::isfinite(m.f);
  }

  double x_step_;
  double y_step_;
  // One step along each axis of pattern space, in the cell's space.
  PrecisePoint step_x_;
  PrecisePoint step_y_;
  PreciseMatrix parent_to_holder_;
  PreciseMatrix cell_to_pattern_;
  PreciseMatrix holder_to_pattern_;
  CQX_AffineMatrix to_page_;
};

}  // namespace

// A copy of the cell that shows, not all under the areas, by the matrix from the cell's space to the holder's, with
// the part of a painted region that it covers, and the matrix from the holder's space to the page there.
struct ShownCell {
  CQX_AffineMatrix to_holder;
  CQX_RectF part;
  // What paints the region, where it is known more closely than by its box.
  const PaintedShape* shape;
  CQX_AffineMatrix to_page;
  // The copy of an outer cell through which the region shows, if any.
  const ShownCell* through;
  // Whether this copy, or one that it shows through, lies where only poppler's layout in the page's units puts it.
  bool in_page_units;
  // From the cell's space to the page.
  CQX_AffineMatrix placed = Product(to_holder, to_page);
};

namespace {

bool InPageUnits(const ShownCell* copy) {
  return copy && copy->in_page_units;
}

std::array<float, 6> Terms(const CQX_AffineMatrix& m) {
  return {m.a, m.b, m.c, m.d, m.e, m.f};
}

// Whether a rectangle of the space that `to_page` places may show beside the areas through a copy of a cell, and
// through the copies of the cells around that.
bool ShowsThrough(const ShownCell* copy, const CQX_RectF& rect, const CQX_AffineMatrix& to_page,
                  std::span<const CRedactionArea* const> areas, size_t& shape_work) {
  for (; copy; copy = copy->through) {
    const CQX_AffineMatrix& there = copy->to_page;
    const double determinant = double{there.a} * there.d - double{there.b} * there.c;
    if (!std::isfinite(determinant) || determinant == 0)
      return true;
    const CQX_RectF placed = Product(to_page, there.Inverse()).MapRect(rect);
    CQX_RectF part = placed;
    part.Intersect(copy->part);
    if (part.IsEmpty() || IsCovered(part, there, areas) ||
        (copy->shape && !copy->shape->Shows(placed, there, areas, shape_work)))
      return false;
  }
  return true;
}

// None when everything in the cell counts as shown beside the areas.
std::optional<std::vector<ShownCell>> FindShown(const CQX_RectF& cell_box, Painted& painted, const Lattice& lattice,
                                                std::span<const CRedactionArea* const> areas, size_t& shape_work,
                                                size_t& tests) {
  std::vector<ShownCell> shown;
  using CopyKey = std::tuple<std::array<float, 6>, std::array<float, 4>, const PaintedShape*, std::array<float, 6>,
                             const ShownCell*>;
  std::set<CopyKey> known;
  std::vector<CQX_AffineMatrix> positions_shown;
  for (const auto& [region, shift, source, to_page, through, in_page_units] : painted.regions) {
    if (IsCovered(region, to_page, areas))
      continue;
    const PaintedShape* shape = painted.ShapeOf(source);
    const std::optional<std::vector<Position>> positions = lattice.Meeting(cell_box, shift.Inverse().MapRect(region));
    tests += (positions ? positions->size() : 0) * areas.size();
    if (!positions || tests > kMaxTests)
      return std::nullopt;
    for (const Position at : *positions) {
      const CQX_AffineMatrix to_holder = lattice.ToHolder(at, shift);
      const CQX_RectF placed = to_holder.MapRect(cell_box);
      CQX_RectF part = placed;
      part.Intersect(region);
      if (part.IsEmpty() || IsCovered(part, to_page, areas) ||
          (shape && !shape->Shows(part, to_page, areas, shape_work)) ||
          !ShowsThrough(through, part, to_page, areas, shape_work))
        continue;
      // A whole copy of the cell beside the areas shows all that is in it, unless the shape may pass some of it by.
      if (!shape && !through && region.Contains(placed) && !MeetsAny(placed, to_page, areas))
        return std::nullopt;
      const CQX_AffineMatrix on_page = Product(to_holder, to_page);
      if (std::ranges::find(positions_shown, on_page) == positions_shown.end()) {
        positions_shown.push_back(on_page);
        if (positions_shown.size() > kMaxShownPositions)
          return std::nullopt;
      }
      // A copy that another region shows alike, as the layouts of a cell that repeats inside one do where their
      // steps agree, is listed once: else the copies of cells nested in it would double at each depth.
      if (known
              .insert(CopyKey{
                  Terms(to_holder), {part.left, part.right, part.bottom, part.top}, shape, Terms(to_page), through})
              .second)
        shown.push_back({to_holder, part, shape, to_page, through, in_page_units});
    }
  }
  return shown;
}

// Beyond this many places where an object that paints with a pattern shows, its pattern's cell cannot be judged.
constexpr size_t kMaxViews = 4096;
// The area at the centre of a glyph that shows nowhere reaches this fraction of the glyph's smaller side either way.
constexpr float kUnseenReach = 8;

// Lays the objects of a cell out over where it shows. An object that shows beside the areas at one position only is
// cut there, and one that shows nowhere beside them goes. The objects of a form that shows at several positions are
// placed in turn, taken to the cell's space by `to_cell`. An object that paints with a tiling pattern keeps every place
// where it shows, so that what the pattern paints is judged at each. Nothing more is placed once that takes too many
// tests.
class CellPlacer {
 public:
  CellPlacer(std::span<const ShownCell> shown, const Painted& painted, const Lattice& lattice,
             std::span<const CRedactionArea* const> areas, size_t& shape_work, ParseSession& session)
      : shown_(shown),
        painted_(painted),
        lattice_(lattice),
        areas_(areas),
        shape_work_(shape_work),
        session_(session) {}

  CellPlacements Place(const VUZE_FormXObject& cell, size_t& tests) {
    PlaceObjects(cell, {}, 0);
    tests = tests_;
    return std::move(placements_);
  }

 private:
  // Soft masks of a holder's objects, told apart by their dictionary, holder and the matrix from the group's space to
  // the cell's.
  using MaskKey = std::tuple<const VUZE_Dictionary*, const VUZE_ContentHolder*, std::array<float, 6>>;

  // The objects of a mask's group show only within `within`, in the cell's space, where the objects under it paint.
  void PlaceObjects(const VUZE_ContentHolder& holder, const CQX_AffineMatrix& to_cell, int depth,
                    const std::vector<CQX_RectF>* within = nullptr) {
    const std::map<MaskKey, std::vector<CQX_RectF>> masked = MaskedBoxes(holder, to_cell, depth, within);
    for (const VUZE_GraphicsObject& object : holder.objects()) {
      const std::vector<CQX_RectF> painted = InCell(object, to_cell, depth);
      const std::vector<CQX_RectF> in_cell = within ? Narrowed(painted, *within) : painted;
      tests_ += in_cell.size() * shown_.size() * areas_.size();
      if (tests_ > kMaxTests)
        return;
      bool several = false;
      std::vector<CellView> seen;
      const std::optional<CQX_AffineMatrix> only =
          OnlyPlaceBeside(in_cell, to_cell, several, PaintsWithTiling(object) ? &seen : nullptr);
      const auto meets = [&](const CQX_RectF& box) { return MeetsAny(box, *only, areas_); };
      const auto* form = object.As<VUZE_FormObject>();
      if (!only) {
        placements_.emplace(&object, CellPlacement{});
        continue;
      }
      if (!several) {
        const auto* text = object.As<VUZE_TextObject>();
        std::vector<CRedactionArea> unseen =
            text ? UnseenGlyphs(*text, depth > 0 ? to_cell : CQX_AffineMatrix(), *only, within)
                 : std::vector<CRedactionArea>();
        // Whatever it paints under an area there goes, also beyond what a mask's group shows.
        if (std::ranges::any_of(painted, meets) || !unseen.empty())
          placements_.emplace(&object, CellPlacement{.at = Product(to_cell, *only),
                                                     .inside = false,
                                                     .seen = std::move(seen),
                                                     .unseen = std::move(unseen)});
        else if (!seen.empty())
          placements_.emplace(&object, CellPlacement{.at = std::nullopt, .inside = false, .seen = std::move(seen)});
      } else if (form && form->form && depth < kMaxFormDepth) {
        const size_t placed = placements_.size();
        PlaceObjects(*form->form, Product(form->matrix, to_cell), depth + 1, within);
        if (placements_.size() > placed || !seen.empty())
          placements_.emplace(
              &object,
              CellPlacement{.at = std::nullopt, .inside = placements_.size() > placed, .seen = std::move(seen)});
      } else if (!seen.empty()) {
        placements_.emplace(&object, CellPlacement{.at = std::nullopt, .inside = false, .seen = std::move(seen)});
      }
      PlaceMask(holder, object, to_cell, depth, masked);
      PlaceShadingMasks(holder, object, painted, to_cell);
    }
  }

  // Neither viewer draws the group of such a mask, but its text is in the file. Of an object that stays, whole or cut,
  // the group is cut at every copy of the cell at which what the object paints meets an area, and where it is cut, at
  // that position too.
  void PlaceShadingMasks(const VUZE_ContentHolder& holder, const VUZE_GraphicsObject& object,
                         std::span<const CQX_RectF> painted, const CQX_AffineMatrix& to_cell) {
    if (!MaskedShading(object, PaintTarget::Fill, holder) && !MaskedShading(object, PaintTarget::Stroke, holder))
      return;
    const auto found = placements_.find(&object);
    if (found != placements_.end() && !found->second.at && !found->second.inside && found->second.seen.empty())
      return;
    // In a cell nested in another, the copies under the areas at which the outer cell shows nothing are not laid out.
    if (std::ranges::any_of(painted_.regions, [](const Region& region) { return region.through; }))
      throw Refusal(kNestedMask, painted_.stream->GetObjNum());
    std::vector<CQX_AffineMatrix> places;
    if (found != placements_.end() && found->second.at)
      places.push_back(*found->second.at);
    for (const auto& [region, shift, source, to_page, through, in_page_units] : painted_.regions) {
      for (const CQX_RectF& box : painted) {
        const std::optional<std::vector<Position>> positions = lattice_.Meeting(box, shift.Inverse().MapRect(region));
        tests_ += (positions ? positions->size() : 0) * areas_.size();
        if (!positions || tests_ > kMaxTests)
          throw Refusal(kTooManyMaskCopies, painted_.stream->GetObjNum());
        for (const Position at : *positions) {
          const CQX_AffineMatrix to_holder = lattice_.ToHolder(at, shift);
          CQX_RectF part = to_holder.MapRect(box);
          part.Intersect(region);
          const CQX_AffineMatrix place = Product(to_cell, Product(to_holder, to_page));
          if (part.IsEmpty() || !MeetsAny(part, to_page, areas_) || std::ranges::find(places, place) != places.end())
            continue;
          places.push_back(place);
          if (places.size() > kMaxViews)
            throw Refusal(kTooManyMaskCopies, painted_.stream->GetObjNum());
        }
      }
    }
    if (places.empty())
      return;
    auto [entry, added] = placements_.try_emplace(&object, CellPlacement{.at = std::nullopt, .inside = true});
    entry->second.mask_places = std::move(places);
  }

  static constexpr const char* kNestedMask =
      "a shading pattern's soft mask in a pattern cell nested in another near a marker cannot be placed";
  static constexpr const char* kTooManyMaskCopies =
      "a shading pattern's soft mask in a pattern cell near a marker lies at too many copies of the cell to cut";

  // The boxes in the cell's space of what an object paints.
  static std::vector<CQX_RectF> InCell(const VUZE_GraphicsObject& object, const CQX_AffineMatrix& to_cell, int depth) {
    std::vector<CQX_RectF> boxes = PaintedBoxes(object);
    if (depth > 0) {
      for (CQX_RectF& box : boxes)
        box = to_cell.MapRect(box);
    }
    return boxes;
  }

  static VUZE_Stream* MaskGroup(const VUZE_GraphicsObject& object) {
    const VUZE_Dictionary* soft_mask = object.ext_state() ? object.ext_state()->soft_mask : nullptr;
    return soft_mask ? soft_mask->GetStream("G") : nullptr;
  }

  static MaskKey KeyOf(const VUZE_ContentHolder& holder, const VUZE_GraphicsObject& object,
                       const CQX_AffineMatrix& to_cell) {
    const CQX_AffineMatrix m = Product(object.ext_state()->soft_mask_matrix, to_cell);
    return {object.ext_state()->soft_mask, &holder, {m.a, m.b, m.c, m.d, m.e, m.f}};
  }

  // A mask placed by a matrix that is no finite number is not laid out, as nothing of it can be placed; where the
  // object is cut, the cut refuses it.
  static bool IsFinite(const MaskKey& key) {
    return std::ranges::all_of(std::get<2>(key), [](float term) { return std::isfinite(term); });
  }

  // What the objects of the holder that paint under each soft mask paint together, in the cell's space: a mask changes
  // only what paints under it.
  std::map<MaskKey, std::vector<CQX_RectF>> MaskedBoxes(const VUZE_ContentHolder& holder,
                                                        const CQX_AffineMatrix& to_cell, int depth,
                                                        const std::vector<CQX_RectF>* within) {
    std::map<MaskKey, std::vector<CQX_RectF>> masked;
    for (const VUZE_GraphicsObject& object : holder.objects()) {
      if (!MaskGroup(object))
        continue;
      const MaskKey key = KeyOf(holder, object, to_cell);
      if (!IsFinite(key))
        continue;
      const std::vector<CQX_RectF> painted = InCell(object, to_cell, depth);
      std::vector<CQX_RectF>& boxes = masked[key];
      std::ranges::copy(within ? Narrowed(painted, *within) : painted, std::back_inserter(boxes));
      Coarsen(boxes);
    }
    return masked;
  }

  // The objects of the group of the soft mask that an object, which is kept or cut, paints under are placed as those of
  // the cell, within what paints under the mask. Where any is to be cut, or the group cannot be read whole, the object
  // is listed with the group.
  void PlaceMask(const VUZE_ContentHolder& holder, const VUZE_GraphicsObject& object, const CQX_AffineMatrix& to_cell,
                 int depth, const std::map<MaskKey, std::vector<CQX_RectF>>& masked) {
    VUZE_Stream* group = MaskGroup(object);
    if (!group || depth >= kMaxFormDepth || tests_ > kMaxTests)
      return;
    const MaskKey key = KeyOf(holder, object, to_cell);
    const auto within = IsFinite(key) ? masked.find(key) : masked.end();
    if (within == masked.end())
      return;
    auto [known, is_new] = masks_.try_emplace(key, nullptr);
    if (is_new) {
      auto form =
          std::make_shared<VUZE_FormXObject>(*holder.document(), holder.page_resources(), *group, holder.resources());
      form->ParseAll({.level = depth + 1, .session = &session_});
      const size_t placed = placements_.size();
      PlaceObjects(*form, Product(object.ext_state()->soft_mask_matrix, to_cell), depth + 1, &within->second);
      if (placements_.size() > placed || !form->IsComplete())
        known->second = std::move(form);
    }
    if (!known->second)
      return;
    auto [entry, added] = placements_.try_emplace(&object, CellPlacement{.at = std::nullopt, .inside = true});
    entry->second.mask_group = known->second;
  }

  // Whether a box of the cell shows beside the areas through the copy `at`.
  bool Shows(const ShownCell& at, const CQX_RectF& box) {
    const CQX_RectF placed = at.to_holder.MapRect(WithSnapReach(box, at.placed));
    CQX_RectF part = placed;
    part.Intersect(at.part);
    return !part.IsEmpty() && !IsCovered(part, at.to_page, areas_) &&
           (!at.shape || at.shape->Shows(placed, at.to_page, areas_, shape_work_)) &&
           ShowsThrough(at.through, part, at.to_page, areas_, shape_work_);
  }

  // Whether a box of the cell meets an area at a copy of the cell, within what paints with the pattern there; also
  // where there are too many copies to tell.
  bool MeetsAnAreaAtACopy(const CQX_RectF& box) {
    for (const auto& [region, shift, source, to_page, through, in_page_units] : painted_.regions) {
      const std::optional<std::vector<Position>> positions = lattice_.Meeting(box, shift.Inverse().MapRect(region));
      tests_ += (positions ? positions->size() : 0) * areas_.size();
      if (!positions || tests_ > kMaxTests)
        return true;
      for (const Position at : *positions) {
        CQX_RectF part = lattice_.ToHolder(at, shift).MapRect(box);
        part.Intersect(region);
        if (!part.IsEmpty() && MeetsAny(part, to_page, areas_))
          return true;
      }
    }
    return false;
  }

  // Of text that shows beside the areas at the one position `only` of the cell, an area at the centre of each glyph
  // that does not show there, and so shows beside them nowhere, but meets an area at another copy. None where the
  // glyphs are not told apart.
  std::vector<CRedactionArea> UnseenGlyphs(const VUZE_TextObject& text, const CQX_AffineMatrix& to_cell,
                                           const CQX_AffineMatrix& only, const std::vector<CQX_RectF>* within) {
    std::vector<CRedactionArea> unseen;
    if (!TellsGlyphsApart(text))
      return unseen;
    const CQX_AffineMatrix to_holder = text.TextMatrix();
    const CQX_AffineMatrix to_page = Product(to_cell, only);
    for (const TextItem& item : text.items()) {
      const CQX_RectF box = item.IsKerning() ? CQX_RectF() : to_holder.MapRect(text.ItemBox(item));
      if (box.IsEmpty())
        continue;
      tests_ += shown_.size();
      if (tests_ > kMaxTests)
        return {};
      const CQX_RectF in_cell = to_cell.MapRect(box);
      const std::vector<CQX_RectF> shown = within ? Narrowed({&in_cell, 1}, *within) : std::vector{in_cell};
      const auto shows = [&](const ShownCell& at) {
        return at.placed == only && std::ranges::any_of(shown, [&](const CQX_RectF& part) { return Shows(at, part); });
      };
      if (std::ranges::any_of(shown_, shows) || !MeetsAnAreaAtACopy(in_cell))
        continue;
      // A small square around the centre, which is what decides whether a glyph goes, and no other's.
      const PointF center = to_page.Transform({(box.left + box.right) / 2, (box.bottom + box.top) / 2});
      const CQX_RectF on_page = to_page.MapRect(box);
      const float reach = std::min(on_page.Width(), on_page.Height()) / kUnseenReach;
      CRedactionArea area;
      area.box = CQX_RectF(center.x - reach, center.x + reach, center.y - reach, center.y + reach);
      area.page_bounds = area.box;
      for (const auto& [x, y] : {std::pair{area.box.left, area.box.bottom},
                                 {area.box.right, area.box.bottom},
                                 {area.box.right, area.box.top},
                                 {area.box.left, area.box.top}})
        area.outline.push_back({x, y, area.outline.empty() ? kPathMoveTo : kPathLineTo});
      area.outline.back().flags |= kPathClose;
      unseen.push_back(std::move(area));
    }
    return unseen;
  }

  static bool PaintsWithTiling(const VUZE_GraphicsObject& object) {
    return object.color_state && PaintsInItsColours(object) &&
           (TilingStream(object.color_state->fill) || TilingStream(object.color_state->stroke));
  }

  // The matrix from the cell's space to the page at the one position of the cell at which boxes of the cell show
  // beside the areas, none where they show at none; `several` where they show at more than one. With `seen`, also
  // every place where they show, for the object's holder, which `to_cell` takes to the cell's space.
  std::optional<CQX_AffineMatrix> OnlyPlaceBeside(std::span<const CQX_RectF> in_cell, const CQX_AffineMatrix& to_cell,
                                                  bool& several, std::vector<CellView>* seen) {
    std::optional<CQX_AffineMatrix> only;
    for (const ShownCell& at : shown_) {
      const auto shows = [&](const CQX_RectF& box) { return Shows(at, box); };
      if ((only == at.placed && !seen) || std::ranges::none_of(in_cell, shows))
        continue;
      if (seen) {
        seen->push_back({Product(to_cell, at.placed), &at});
        // Taken whole, each position would show an inner pattern's words that no copy around it lets through.
        if (seen->size() > kMaxViews)
          throw Refusal("a pattern cell near a marker is seen through more than 4096 copies of the cells around it",
                        painted_.stream->GetObjNum());
      }
      if (only == at.placed)
        continue;
      several = only.has_value();
      if (several && !seen)
        break;
      if (!only)
        only = at.placed;
    }
    return only;
  }

  std::span<const ShownCell> shown_;
  const Painted& painted_;
  const Lattice& lattice_;
  std::span<const CRedactionArea* const> areas_;
  size_t& shape_work_;
  ParseSession& session_;
  size_t tests_ = 0;
  CellPlacements placements_;
  // The groups of soft masks as parsed, where they are to be cut.
  std::map<MaskKey, std::shared_ptr<VUZE_FormXObject>> masks_;
};

CellPlacements Place(const VUZE_FormXObject& cell, std::span<const ShownCell> shown, const Painted& painted,
                     const Lattice& lattice, std::span<const CRedactionArea* const> areas, size_t& shape_work,
                     ParseSession& session, size_t& tests) {
  return CellPlacer(shown, painted, lattice, areas, shape_work, session).Place(cell, tests);
}

// Has the objects that paint with the pattern paint with its copy instead.
void Repaint(const PatternPainters& painters, const Painted& painted, const ResourceRef<VUZE_Pattern>& copy) {
  // Objects that shared a colour state share its repainted one.
  std::map<const VUZE_ColorStateData*, VUZE_ColorStateRef> repainted;
  VUZE_ContentHolder& holder = painters.holder;
  for (ObjectPosition position = holder.FirstPosition(); position;) {
    VUZE_GraphicsObject& object = *holder.NextObject(position);
    if (!object.color_state || !painted.painters.contains(&object))
      continue;
    const auto [entry, is_new] = repainted.try_emplace(object.color_state.Get(), object.color_state);
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      if (!is_new || TilingStream((*object.color_state)[target]) != painted.stream)
        continue;
      const std::span<const float> tint = (*object.color_state)[target].value.GetPatternComponents();
      entry->second.SetPattern(target, copy, std::vector<float>(tint.begin(), tint.end()));
    }
    object.color_state = entry->second;
  }
}

// Whether no viewer draws the pattern's cell, whose box has no area: all that it holds then goes, wherever content
// paints with it. Of a box of fewer than four numbers, mutool shows a trace.
bool DrawsNothing(const VUZE_Dictionary& pattern) {
  constexpr size_t kBoxSize = 4;
  const VUZE_Array* box = pattern.GetArray("BBox");
  if (!box || box->size() < kBoxSize)
    return false;
  const CQX_RectF cell = box->GetRect();
  return !(cell.Width() != 0 && cell.Height() != 0);
}

// Whether the object of a cell goes as placed: it shows beside the areas nowhere.
bool GoesWhole(const CellPlacements& placements, const VUZE_GraphicsObject& object) {
  const auto found = placements.find(&object);
  return found != placements.end() && !found->second.at && !found->second.inside && found->second.seen.empty();
}

// Lays the pattern's cell out over what paints with it, and hands the cell, parsed, and the placements of its objects
// to `use`, which answers the result; none where all of it shows beside the areas. Answers Untouched without calling
// `use` where no area is near what paints with the pattern, unless `even_far`, or where no cell is laid out. Where
// `use` changed the cell, `changed` takes it.
CutResult LayOutCell(
    const PatternPainters& painters, Painted& painted, std::span<const CRedactionArea> areas, PatternWork& work,
    bool even_far,
    const std::function<CutResult(VUZE_FormXObject&, const CQX_AffineMatrix&, const CellPlacements&)>& use,
    const std::function<void(VUZE_FormXObject&)>& changed = {}) {
  std::vector<const CRedactionArea*> near;
  for (const CRedactionArea& area : areas) {
    const auto meets = [&](const Region& region) { return area.Meets(region.box, region.to_page); };
    if (std::ranges::any_of(painted.regions, meets))
      near.push_back(&area);
  }
  // What paints in a cell is seen only at the copies where it shows beside the areas, and the others lie under them:
  // what a pattern shows at none of those goes, also where no area is near them.
  if (near.empty() && !painters.placements && !even_far)
    return CutResult::Untouched;
  VUZE_ContentHolder& holder = painters.holder;
  const std::optional<Lattice> lattice =
      Lattice::Of(*painted.stream->GetDict(), ParentToHolder(holder), painters.to_page);
  if (!lattice && near.empty())
    return CutResult::Untouched;
  if (!lattice)
    throw Refusal("a tiling pattern near a marker has steps or a matrix that lay out no cell",
                  painted.stream->GetObjNum());
  if (work.cells_left == 0)
    throw Refusal("a marked page has more than 65536 pattern cells to cut", painted.stream->GetObjNum());
  --work.cells_left;
  VUZE_FormXObject cell(*holder.document(), holder.page_resources(), *painted.stream, holder.resources());
  cell.ParseAll({.session = &work.session});
  if (!cell.IsComplete())
    RefuseIncomplete(cell);
  work.spend(kCellWork + cell.objects().size() * kCellObjectWork, painted.stream->GetObjNum());

  std::optional<CQX_RectF> cell_box;
  for (const VUZE_GraphicsObject& object : cell.objects())
    Unite(cell_box, WithSnapReach(ShownBox(object), lattice->ToPage({})));
  // The placements point into the copies shown, which must outlive the cut.
  std::optional<std::vector<ShownCell>> shown;
  CellPlacements placements;
  if (DrawsNothing(*painted.stream->GetDict())) {
    for (const VUZE_GraphicsObject& object : cell.objects())
      placements.emplace(&object, CellPlacement{});
  } else if (cell_box && !painted.beyond_counting) {
    size_t shape_work = kMaxShapeWork;
    size_t found_tests = 0;
    size_t placed_tests = 0;
    shown = FindShown(*cell_box, painted, *lattice, near, shape_work, found_tests);
    if (shown)
      placements = Place(cell, *shown, painted, *lattice, near, shape_work, work.session, placed_tests);
    work.spend(found_tests + placed_tests + (kMaxShapeWork - shape_work), painted.stream->GetObjNum());
  }
  const CutResult result = use(cell, lattice->ToPage({}), placements);
  if (result == CutResult::Changed && changed)
    changed(cell);
  return result;
}

// Whether each object of the cell, by its place in the cell's list, goes whole as placed.
std::vector<bool> GoingWhole(const VUZE_FormXObject& cell, const CellPlacements& placements) {
  std::vector<bool> goes;
  for (const VUZE_GraphicsObject& object : cell.objects())
    goes.push_back(!placements.empty() && GoesWhole(placements, object));
  return goes;
}

// poppler lays out a pattern that a cell paints with in the page's units for some fills and in the cell's for others,
// as its way of tiling the cell takes it. An object of the pattern's cell that shows beside the areas only in the
// page's units may show there or nowhere: kept, it would stay in the file, where often no viewer shows it beside the
// areas; taken out, poppler would lose it beside them. Refuses the cell where an object that goes whole in every
// other layout stays in that one.
void RequireGoingAlikeInEitherUnits(const PatternPainters& painters, const Painted& painted,
                                    std::span<const CRedactionArea> areas, PatternWork& work,
                                    const std::vector<bool>& goes) {
  const auto only = [&](const VUZE_Stream* stream) { return stream == painted.stream; };
  for (Painted& in_cell_units : FindPainted(painters, only, {}, std::nullopt, false)) {
    static_cast<void>(
        LayOutCell(painters, in_cell_units, areas, work, false,
                   [&](VUZE_FormXObject& cell, const CQX_AffineMatrix&, const CellPlacements& placements) {
                     if (GoingWhole(cell, placements) != goes)
                       throw Refusal(
                           "a tiling pattern's cell paints with a pattern whose cell holds what shows beside a marker "
                           "only where poppler lays the pattern out in the page's units, as it does for some fills",
                           painted.stream->GetObjNum());
                     return CutResult::Untouched;
                   }));
  }
}

CutResult RedactPainted(const PatternPainters& painters, Painted& painted, std::span<const CRedactionArea> areas,
                        PatternWork& work, const CellCut& cut) {
  std::set<size_t> goes;
  const CutResult result = LayOutCell(
      painters, painted, areas, work, false,
      [&](VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page, const CellPlacements& placements) {
        if (painters.placements)
          RequireGoingAlikeInEitherUnits(painters, painted, areas, work, GoingWhole(cell, placements));
        if (placements.empty())
          return CutResult::Untouched;
        size_t place = 0;
        for (const VUZE_GraphicsObject& object : cell.objects()) {
          if (GoesWhole(placements, object))
            goes.insert(place);
          ++place;
        }
        return cut(cell, to_page, placements);
      },
      [&](VUZE_FormXObject& cell) {
        const ResourceRef<VUZE_Pattern> copy = painters.holder.document()->LoadPattern(cell.form_stream(), false);
        if (!copy)
          throw Refusal("a tiling pattern near a marker cannot be copied", painted.stream->GetObjNum());
        work.copied_from[cell.form_stream()] = painted.stream;
        Repaint(painters, painted, copy);
      });
  if (result == CutResult::Changed && !goes.empty())
    work.taken_out[painted.stream].insert(goes.begin(), goes.end());
  return result;
}

}  // namespace

bool PaintsInItsColours(const VUZE_GraphicsObject& object) {
  if (object.As<VUZE_ShadingObject>())
    return false;
  const auto* image = object.As<VUZE_ImageObject>();
  return !image || (image->image && image->image->is_stencil());
}

VUZE_Dictionary* MaskedShading(const VUZE_GraphicsObject& object, PaintTarget target,
                               const VUZE_ContentHolder& holder) {
  const VUZE_Pattern* pattern = object.color_state ? (*object.color_state)[target].value.GetPattern() : nullptr;
  auto* dict =
      pattern && pattern->type() == PatternType::Shading ? ObjectCast<VUZE_Dictionary>(pattern->object()) : nullptr;
  const VUZE_Dictionary* ext_state = dict ? dict->GetDict("ExtGState") : nullptr;
  const VUZE_Dictionary* soft_mask = ext_state ? ext_state->GetDict("SMask") : nullptr;
  if (!soft_mask || !soft_mask->GetStream("G"))
    return nullptr;
  const VUZE_ColorStateRef* inherited =
      holder.form_stream() ? &static_cast<const VUZE_FormXObject&>(holder).inherited_states().color_state : nullptr;
  if (inherited && *inherited && (**inherited)[target].value.GetPattern() == pattern &&
      (*object.color_state)[target].chosen_outside)
    return nullptr;
  return dict;
}

void DropShownElsewhere(const PatternPainters& painters, std::span<const CRedactionArea> areas, PatternWork& work,
                        std::map<VUZE_Stream*, std::set<size_t>, std::less<>>& secret, const FirstBase& first_base,
                        std::optional<Reading> reading) {
  const auto listed = [&](const VUZE_Stream* stream) {
    const auto found = secret.find(stream);
    return found != secret.end() && !found->second.empty();
  };
  for (Painted& painted : FindPainted(painters, listed, first_base, reading)) {
    std::set<size_t>& places = secret.find(painted.stream)->second;
    static_cast<void>(
        LayOutCell(painters, painted, areas, work, true,
                   [&](VUZE_FormXObject& cell, const CQX_AffineMatrix&, const CellPlacements& placements) {
                     size_t place = 0;
                     for (const VUZE_GraphicsObject& object : cell.objects()) {
                       if (placements.empty() || !GoesWhole(placements, object))
                         places.erase(place);
                       ++place;
                     }
                     return CutResult::Untouched;
                   }));
  }
}

void JudgeCellsPaintedWith(const PatternPainters& painters, std::span<const CRedactionArea> areas, PatternWork& work,
                           const FirstBase& first_base, const CellJudge& judge) {
  for (Painted& painted : FindPainted(painters, {}, first_base)) {
    static_cast<void>(
        LayOutCell(painters, painted, areas, work, true,
                   [&](VUZE_FormXObject& cell, const CQX_AffineMatrix& to_page, const CellPlacements& placements) {
                     judge(cell, to_page, placements);
                     return CutResult::Untouched;
                   }));
  }
}

std::optional<CQX_AffineMatrix> CellToPage(const VUZE_ContentHolder& holder, const VUZE_Stream& pattern,
                                           const CQX_AffineMatrix& to_page) {
  const std::optional<Lattice> lattice = Lattice::Of(*pattern.GetDict(), ParentToHolder(holder), to_page);
  if (!lattice)
    return std::nullopt;
  return lattice->ToPage({});
}

bool RepaintWithCopies(const PatternPainters& painters,
                       const std::map<const VUZE_Stream*, std::shared_ptr<VUZE_Pattern>>& copies) {
  const auto listed = [&](const VUZE_Stream* stream) { return copies.contains(stream); };
  bool changed = false;
  for (const Painted& painted : FindPainted(painters, listed)) {
    Repaint(painters, painted, copies.at(painted.stream));
    changed = true;
  }
  return changed;
}

CutResult RedactTilingPatterns(const PatternPainters& painters, std::span<const CRedactionArea> areas,
                               PatternWork& work, const CellCut& cut) {
  bool changed = false;
  for (Painted& painted : FindPainted(painters)) {
    const CutResult result = RedactPainted(painters, painted, areas, work, cut);
    if (result == CutResult::Failed)
      return result;
    changed |= result == CutResult::Changed;
  }
  return changed ? CutResult::Changed : CutResult::Untouched;
}

}  // namespace redaction
