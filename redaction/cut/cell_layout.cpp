#include "redaction/cut/cell_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "content/page/pattern/pattern.h"
#include "core/geometry/precise_matrix.h"
#include "document/document.h"
#include "redaction/cut/path_cut.h"

namespace redaction {
namespace {

enum Side { kLeft, kRight, kBottom, kTop };

// A box of the page, in double.
struct Box {
  void Add(PrecisePoint point) {
    sides[kLeft] = std::min(sides[kLeft], point.x);
    sides[kRight] = std::max(sides[kRight], point.x);
    sides[kBottom] = std::min(sides[kBottom], point.y);
    sides[kTop] = std::max(sides[kTop], point.y);
  }
  void Intersect(const Box& other) {
    sides[kLeft] = std::max(sides[kLeft], other.sides[kLeft]);
    sides[kRight] = std::min(sides[kRight], other.sides[kRight]);
    sides[kBottom] = std::max(sides[kBottom], other.sides[kBottom]);
    sides[kTop] = std::min(sides[kTop], other.sides[kTop]);
  }
  bool IsEmpty() const { return !(sides[kLeft] <= sides[kRight] && sides[kBottom] <= sides[kTop]); }
  bool IsFinite() const {
    return std::ranges::all_of(sides, [](double side) { return std::isfinite(side); });
  }

  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  double sides[4] = {kInfinity, -kInfinity, kInfinity, -kInfinity};
};

Box BoxOf(const CQX_RectF& rect, const PreciseMatrix& matrix) {
  Box box;
  for (const PrecisePoint corner : {PrecisePoint{rect.left, rect.bottom}, PrecisePoint{rect.left, rect.top},
                                    PrecisePoint{rect.right, rect.bottom}, PrecisePoint{rect.right, rect.top}})
    box.Add(matrix.Transform(corner));
  return box;
}

// The first and last steps along each axis of pattern space of the copies of the cell that meet a box of the page.
struct Copies {
  bool operator==(const Copies&) const = default;

  double first_i, last_i, first_j, last_j;
};

class CellGrid {
 public:
  // None for a paint that is no tiling pattern, or one whose steps and matrix lay out no cell.
  static std::optional<CellGrid> Of(const VUZE_PathObject& piece, PaintTarget paint,
                                    const PreciseMatrix& parent_to_page) {
    const VUZE_Pattern* pattern = piece.color_state ? (*piece.color_state)[paint].value.GetPattern() : nullptr;
    const auto* stream =
        pattern && pattern->type() == PatternType::Tiling ? ObjectCast<VUZE_Stream>(pattern->object()) : nullptr;
    const VUZE_Dictionary* dict = stream ? stream->GetDict() : nullptr;
    if (!dict)
      return std::nullopt;
    const double x_step = std::fabs(dict->GetNumber("XStep"));
    const double y_step = std::fabs(dict->GetNumber("YStep"));
    const std::optional<PreciseMatrix> from_page =
        (PreciseMatrix::From(PopplerCellMatrix(*dict)) * parent_to_page).Inverse();
    CQX_RectF cell = dict->GetRect("BBox");
    cell.Normalize();
    if (!(x_step > 0 && y_step > 0 && std::isfinite(x_step) && std::isfinite(y_step)) || !from_page)
      return std::nullopt;
    return CellGrid(*from_page, cell, x_step, y_step);
  }

  Copies Over(const Box& box) const {
    Box in_pattern;
    for (const PrecisePoint corner :
         {PrecisePoint{box.sides[kLeft], box.sides[kBottom]}, PrecisePoint{box.sides[kLeft], box.sides[kTop]},
          PrecisePoint{box.sides[kRight], box.sides[kBottom]}, PrecisePoint{box.sides[kRight], box.sides[kTop]}})
      in_pattern.Add(from_page_.Transform(corner));
    return {std::ceil((in_pattern.sides[kLeft] - cell_.right) / x_step_),
            std::floor((in_pattern.sides[kRight] - cell_.left) / x_step_),
            std::ceil((in_pattern.sides[kBottom] - cell_.top) / y_step_),
            std::floor((in_pattern.sides[kTop] - cell_.bottom) / y_step_)};
  }

 private:
  CellGrid(const PreciseMatrix& from_page, const CQX_RectF& cell, double x_step, double y_step)
      : from_page_(from_page), cell_(cell), x_step_(x_step), y_step_(y_step) {}

  PreciseMatrix from_page_;
  CQX_RectF cell_;
  double x_step_;
  double y_step_;
};

const CQX_StrokeState& PenOf(const VUZE_PathObject& path) {
  static const CQX_StrokeState kDefaultPen;
  return path.stroke_state ? *path.stroke_state : kDefaultPen;
}

// The box on the page of what a path paints within its clip's box, as poppler takes it: the points of its fill,
// curves' control points too, or of its stroke grown by half its width. None where it cannot be had.
std::optional<Box> PaintedBox(const VUZE_PathObject& path, PaintTarget paint, const CQX_AffineMatrix& to_page) {
  const PreciseMatrix path_to_page = PreciseMatrix::From(path.matrix) * PreciseMatrix::From(to_page);
  Box box;
  if (paint == PaintTarget::Fill) {
    for (const CQX_PathPoint& point : path.path.GetPoints())
      box.Add(path_to_page.Transform({point.x, point.y}));
  } else {
    // poppler takes a stroke's box as that of its points grown by half its width, whatever its joins, caps and dashes.
    const CQX_StrokeState& pen = PenOf(path);
    const double reach = std::abs(double{pen.line_width}) / 2 * StretchOf(path_to_page.Rounded()).most;
    for (const CQX_PathPoint& point : path.path.GetPoints()) {
      const PrecisePoint at = path_to_page.Transform({point.x, point.y});
      box.Add({at.x - reach, at.y - reach});
      box.Add({at.x + reach, at.y + reach});
    }
  }
  if (path.clip_path())
    box.Intersect(BoxOf(path.clip_path().ComputeBox(), PreciseMatrix::From(to_page)));
  if (box.IsEmpty() || !box.IsFinite())
    return std::nullopt;
  return box;
}

// How far past the least extent that meets the copies the whole met a line goes, in the page's units, so that a
// renderer's own rounding of the box does not take a copy away.
constexpr double kLayoutMargin = 0.1;
// Halvings of the span between the piece's side and the whole's: a double's 53 bits and some to spare.
constexpr int kHalvings = 60;

// Of a side that meets the copies at `meeting` and not at `missing`, the place nearest `missing` where it still does.
template <class Meets>
double LastMeeting(const Meets& meets, double meeting, double missing) {
  for (int i = 0; i < kHalvings; ++i) {
    const double middle = (meeting + missing) / 2;
    (meets(middle) ? meeting : missing) = middle;
  }
  return meeting;
}

// The smallest box between the piece's and the whole's that meets the copies that the whole met, side by side.
Box LeastBoxMeeting(const CellGrid& grid, const Box& piece, const Box& whole) {
  const Copies copies = grid.Over(whole);
  Box least = whole;
  for (const Side side : {kLeft, kRight, kBottom, kTop}) {
    const double outwards = side == kLeft || side == kBottom ? -1 : 1;
    const auto meets = [&](double at) {
      Box tried = least;
      tried.sides[side] = at;
      return grid.Over(tried) == copies;
    };
    const double short_of = piece.sides[side];
    const double far = whole.sides[side];
    if (!(outwards * (far - short_of) > 0))
      continue;
    if (meets(short_of)) {
      least.sides[side] = short_of;
      continue;
    }
    const double met = LastMeeting(meets, far, short_of);
    least.sides[side] = met + outwards * std::min(kLayoutMargin, std::abs(whole.sides[side] - met));
  }
  return least;
}

// How far beyond the whole a clip around a piece may lie: a pixel at 72 dpi.
constexpr double kClipReach = 1;

// The largest box within kClipReach around the whole that meets the copies that the whole met, side by side, short of
// the farthest by kLayoutMargin where it meets others farther out.
Box MostBoxMeeting(const CellGrid& grid, const Box& whole) {
  const Copies copies = grid.Over(whole);
  Box most = whole;
  for (const Side side : {kLeft, kRight, kBottom, kTop}) {
    const double outwards = side == kLeft || side == kBottom ? -1 : 1;
    const auto meets = [&](double at) {
      Box tried = most;
      tried.sides[side] = at;
      return grid.Over(tried) == copies;
    };
    const double within = whole.sides[side];
    const double beyond = within + outwards * kClipReach;
    if (meets(beyond)) {
      most.sides[side] = beyond;
      continue;
    }
    const double met = LastMeeting(meets, within, beyond);
    most.sides[side] = met - outwards * std::min(kLayoutMargin, std::abs(met - whole.sides[side]));
  }
  return most;
}

// A rectangle of the page as a path of the holder's space.
void AppendRect(CQX_Path& path, const Box& box, const PreciseMatrix& from_page) {
  const double x[] = {box.sides[kLeft], box.sides[kRight], box.sides[kRight], box.sides[kLeft]};
  const double y[] = {box.sides[kBottom], box.sides[kBottom], box.sides[kTop], box.sides[kTop]};
  for (int i = 0; i < 4; ++i) {
    const PrecisePoint at = from_page.Transform({x[i], y[i]});
    if (!path.AppendPoint(static_cast<float>(at.x), static_cast<float>(at.y),
                          i == 0   ? kPathMoveTo
                          : i == 3 ? kPathLineTo | kPathClose
                                   : kPathLineTo))
      throw std::bad_alloc();
  }
}

// How far the hole around such a line reaches beyond its paint, and lies from the piece's, in the page's units: a
// pixel at 72 dpi, so that no pixel that either paints is smoothed along the hole's edge.
constexpr double kHoleMargin = 1;

// Whether an area's box holds a square of the page around a point.
bool Holds(const CRedactionArea& area, PrecisePoint center, double reach) {
  const PreciseMatrix to_frame = PreciseMatrix::From(area.matrix);
  for (const double dx : {-reach, reach}) {
    for (const double dy : {-reach, reach}) {
      const PrecisePoint corner = to_frame.Transform({center.x + dx, center.y + dy});
      if (!(corner.x >= area.box.left && corner.x <= area.box.right && corner.y >= area.box.bottom &&
            corner.y <= area.box.top))
        return false;
    }
  }
  return true;
}

// A point for PointUnderArea, which stays within `within` on the other axis.
std::optional<PrecisePoint> PointUnderAreaWithin(Side side, const Box& least, const Box& whole, const Box& within,
                                                 double reach, double paints, const AreasAt& at) {
  const double outwards = side == kLeft || side == kBottom ? -1 : 1;
  const bool across_x = side == kLeft || side == kRight;
  const int other = across_x ? kBottom : kLeft;
  const double low = within.sides[other] + reach;
  const double high = within.sides[other + 1] - reach;
  if (!(low <= high))
    return std::nullopt;
  for (const CRedactionArea* area : at.areas) {
    const CQX_RectF& bounds = area->page_bounds;
    const double middle = std::clamp(
        across_x ? (double{bounds.bottom} + bounds.top) / 2 : (double{bounds.left} + bounds.right) / 2, low, high);
    for (const double to : {least.sides[side], (least.sides[side] + whole.sides[side]) / 2, whole.sides[side]}) {
      const double line = to - outwards * reach;
      const PrecisePoint point = across_x ? PrecisePoint{line, middle} : PrecisePoint{middle, line};
      if (Holds(*area, point, paints + kHoleMargin))
        return point;
    }
  }
  return std::nullopt;
}

// Where no line fits beyond what the piece paints, a point may take the box to a side under an area, which the
// redaction box paints over: one that its reach takes as far as `least` or farther, but not beyond the whole, and whose
// paint, and a pixel around it, an area holds. On the other axis it stays within `least` or, where no area holds one
// there, within the whole: between the two the box meets the copies that the whole met, and an area that cut the
// piece's end off there lies beyond `least`.
std::optional<PrecisePoint> PointUnderArea(Side side, const Box& least, const Box& whole, double reach, double paints,
                                           const AreasAt& at) {
  for (const Box* within : {&least, &whole}) {
    if (std::optional<PrecisePoint> point = PointUnderAreaWithin(side, least, whole, *within, reach, paints, at))
      return point;
  }
  return std::nullopt;
}

void KeepLayoutOf(VUZE_PathObject& piece, PaintTarget paint, const Box& whole, const CellGrid& grid,
                  const AreasAt& at) {
  // Farther out, the lines and clips that the inverse of the matrix takes back may leave the range of a float.
  constexpr double kFar = 1e7;
  std::optional<Box> own = PaintedBox(piece, paint, at.to_page);
  if (!own || grid.Over(*own) == grid.Over(whole) ||
      std::ranges::any_of(whole.sides, [](double side) { return std::abs(side) > kFar; }))
    return;
  const PreciseMatrix path_to_page = PreciseMatrix::From(piece.matrix) * PreciseMatrix::From(at.to_page);
  const std::optional<PreciseMatrix> page_to_path = path_to_page.Inverse();
  const std::optional<PreciseMatrix> page_to_holder = PreciseMatrix::From(at.to_page).Inverse();
  if (!page_to_path || !page_to_holder)
    return;
  // A pixel around the whole at 72 dpi, where a clip's edge leaves the smoothing of what the whole paints alone; on a
  // side where that meets other copies than the whole, only as far as it meets the same.
  const Box outer = MostBoxMeeting(grid, whole);
  // A cut fill led around an area may reach beyond the whole where it paints nothing, and is clipped there.
  if (std::ranges::any_of(std::initializer_list<Side>{kLeft, kRight, kBottom, kTop}, [&](Side side) {
        return (side == kLeft || side == kBottom ? -1 : 1) * (own->sides[side] - outer.sides[side]) > 0;
      })) {
    VUZE_PathRef clip;
    AppendRect(clip.Emplace(), outer, *page_to_holder);
    piece.WritableContext().clip_path.AppendPath(std::move(clip), FillType::Winding);
    own->Intersect(outer);
    if (grid.Over(*own) == grid.Over(whole)) {
      piece.ComputeBBox();
      return;
    }
  }
  const Box least = LeastBoxMeeting(grid, *own, whole);
  // A fill paints nothing along a line.
  double reach = 0, paints = 0, length = 0;
  if (paint == PaintTarget::Stroke) {
    const CQX_StrokeState& pen = PenOf(piece);
    const double most = StretchOf(path_to_page.Rounded()).most;
    reach = std::abs(pen.line_width) / 2 * most;
    paints = reach * (pen.line_cap == LineCap::Square ? std::sqrt(2.0) : 1);
    double period = 0;
    for (const float dash : pen.dashes)
      period += std::abs(dash);
    // Some dash of the line is drawn wherever its phase begins; a line of no length is drawn otherwise by viewers.
    length = std::max(period * (pen.dashes.size() % 2 ? 2 : 1) * most, 1.0);
  }
  CQX_Path& path = piece.path;
  for (const Side side : {kLeft, kRight, kBottom, kTop}) {
    const double outwards = side == kLeft || side == kBottom ? -1 : 1;
    if (!(outwards * (least.sides[side] - own->sides[side]) > 0))
      continue;
    // The line lies beyond all that the piece paints, in a hole of its clip.
    const double beyond = own->sides[side] + outwards * (reach + paints + 2 * kHoleMargin);
    const double to = outwards > 0 ? std::max(least.sides[side], beyond) : std::min(least.sides[side], beyond);
    const bool across_x = side == kLeft || side == kRight;
    const int other = across_x ? kBottom : kLeft;
    const double middle = (least.sides[other] + least.sides[other + 1]) / 2;
    if (outwards * (to - whole.sides[side]) > 0 ||
        least.sides[other + 1] - least.sides[other] < length + 2 * paints + 2 * kHoleMargin) {
      // Else a point under an area, which needs no hole.
      const std::optional<PrecisePoint> under = PointUnderArea(side, least, whole, reach, paints, at);
      const PrecisePoint in_path = under ? page_to_path->Transform(*under) : PrecisePoint();
      if (!under || !std::isfinite(static_cast<float>(in_path.x)) || !std::isfinite(static_cast<float>(in_path.y)))
        continue;
      for (const uint32_t flag : {kPathMoveTo, kPathLineTo}) {
        if (!path.AppendPoint(static_cast<float>(in_path.x), static_cast<float>(in_path.y), flag))
          throw std::bad_alloc();
      }
      continue;
    }
    const double line = to - outwards * reach;
    const PrecisePoint ends[] = {
        across_x ? PrecisePoint{line, middle - length / 2} : PrecisePoint{middle - length / 2, line},
        across_x ? PrecisePoint{line, middle + length / 2} : PrecisePoint{middle + length / 2, line}};
    const PrecisePoint in_path[] = {page_to_path->Transform(ends[0]), page_to_path->Transform(ends[1])};
    if (!std::ranges::all_of(in_path, [](PrecisePoint point) {
          return std::isfinite(static_cast<float>(point.x)) && std::isfinite(static_cast<float>(point.y));
        }))
      continue;
    for (int i = 0; i < 2; ++i) {
      if (!path.AppendPoint(static_cast<float>(in_path[i].x), static_cast<float>(in_path[i].y),
                            i ? kPathLineTo : kPathMoveTo))
        throw std::bad_alloc();
    }
    Box hole;
    for (const PrecisePoint end : ends) {
      hole.Add({end.x - paints - kHoleMargin, end.y - paints - kHoleMargin});
      hole.Add({end.x + paints + kHoleMargin, end.y + paints + kHoleMargin});
    }
    hole.Intersect(outer);
    VUZE_PathRef clip;
    AppendRect(clip.Emplace(), outer, *page_to_holder);
    AppendRect(clip.GetWritable(), hole, *page_to_holder);
    piece.WritableContext().clip_path.AppendPath(std::move(clip), FillType::EvenOdd);
  }
  piece.ComputeBBox();
}

}  // namespace

CQX_AffineMatrix PopplerCellMatrix(const VUZE_Dictionary& pattern) {
  constexpr size_t kMatrixSize = 6;
  const VUZE_Array* matrix = pattern.GetArray("Matrix");
  return matrix && matrix->size() == kMatrixSize ? matrix->GetMatrix() : CQX_AffineMatrix();
}

void KeepCellLayout(const VUZE_PathObject& path, std::vector<std::unique_ptr<VUZE_PathObject>>& pieces,
                    const AreasAt& at, const CQX_AffineMatrix& parent_to_holder) {
  const PreciseMatrix parent_to_page = PreciseMatrix::From(parent_to_holder) * PreciseMatrix::From(at.to_page);
  for (const std::unique_ptr<VUZE_PathObject>& piece : pieces) {
    // A fill in another colour than the path's is a cut outline of its stroke.
    const bool from_stroke =
        piece->stroke || path.fill_type == FillType::None ||
        !(piece->color_state && path.color_state && piece->color_state->fill.value == path.color_state->fill.value);
    const PaintTarget paint = piece->stroke ? PaintTarget::Stroke : PaintTarget::Fill;
    const std::optional<CellGrid> grid = CellGrid::Of(*piece, paint, parent_to_page);
    if (!grid)
      continue;
    if (const std::optional<Box> whole =
            PaintedBox(path, from_stroke ? PaintTarget::Stroke : PaintTarget::Fill, at.to_page))
      KeepLayoutOf(*piece, paint, *whole, *grid, at);
  }
}

}  // namespace redaction
