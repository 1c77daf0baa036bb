#include "redaction/cut/pattern_cut.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <set>
#include <vector>

#include "pdf/document/document.h"
#include "pdf/page/objects/form_object.h"
#include "pdf/page/pattern/pattern.h"
#include "redaction/refusal.h"

namespace redaction {
namespace {

// Beyond this many cell positions beside the areas, everything in the cell counts as shown beside them.
constexpr size_t kMaxShownPositions = 256;
// Likewise beyond this many positions of the cell over one painted region that an area crosses.
constexpr double kMaxPositions = 65536;
// Likewise when laying out a cell over its users would take more tests of a box against an area than this.
constexpr size_t kMaxTests = size_t{1} << 26;
constexpr int kUncolouredPaintType = 2;
// Steps further from the origin than this are taken for positions beyond counting.
constexpr double kMaxStepIndex = 1 << 24;

// A position of the cell, in steps of pattern space.
struct Position {
  auto operator<=>(const Position&) const = default;

  int64_t i = 0;
  int64_t j = 0;
};

// What an object may paint, in its holder's space.
CQX_RectF ShownBox(const VUZE_GraphicsObject& object) {
  CQX_RectF box = object.bbox;
  if (object.clip_path)
    box.Intersect(object.clip_path.ComputeBox());
  return box;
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

// The patterns that a form's content paints with because the content that draws the form had chosen them. They belong
// to that content, which gives them its own copy.
std::set<const VUZE_Stream*> InheritedPatterns(const VUZE_ContentHolder& holder) {
  std::set<const VUZE_Stream*> streams;
  // Only a form has a stream of its own.
  const VUZE_ColorStateRef* colors =
      holder.form_stream() ? &static_cast<const VUZE_FormXObject&>(holder).inherited_states().color_state : nullptr;
  if (colors && *colors) {
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke})
      streams.insert(TilingStream((**colors)[target]));
  }
  return streams;
}

std::optional<CQX_AffineMatrix> PlacementOf(const PatternPainters& painters, const VUZE_GraphicsObject& object) {
  if (!painters.placements)
    return painters.to_page;
  const auto found = painters.placements->find(&object);
  return found == painters.placements->end() ? std::nullopt : found->second;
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

// What an object paints with a pattern, in its holder's space, and where the pattern's cells lie: moved by `shift`
// after the holder's lattice.
struct Region {
  CQX_RectF box;
  CQX_AffineMatrix shift;
};

// One tiling pattern as the objects of one holder, placed alike, paint with it.
struct Painted {
  VUZE_Stream* stream;
  CQX_AffineMatrix to_page;
  std::vector<Region> regions;
};

std::vector<Painted> FindPainted(const PatternPainters& painters) {
  std::vector<Painted> found;
  const std::set<const VUZE_Stream*> inherited = InheritedPatterns(painters.holder);
  for (const VUZE_GraphicsObject& object : painters.holder.objects()) {
    const std::optional<CQX_AffineMatrix> to_page = PlacementOf(painters, object);
    if (!to_page || !object.color_state)
      continue;
    for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
      VUZE_Stream* stream = TilingStream((*object.color_state)[target]);
      if (!stream || inherited.contains(stream))
        continue;
      auto painted = std::ranges::find_if(
          found, [&](const Painted& known) { return known.stream == stream && known.to_page == *to_page; });
      if (painted == found.end())
        painted = found.insert(found.end(), {stream, *to_page, {}});
      // What has no area paints nothing.
      const CQX_RectF box = ShownBox(object);
      if (box.IsEmpty())
        continue;
      painted->regions.push_back({box, {}});
      // Within a cell that repeats, some viewers lay out a pattern from the cell's first position, and others from
      // the position at hand, as ISO 32000-1 does. Both count.
      if (painters.placements && *to_page != painters.to_page)
        painted->regions.push_back({box, painters.to_page * to_page->Inverse()});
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
    const CQX_AffineMatrix matrix = pattern.GetMatrix("Matrix");
    const CQX_AffineMatrix to_holder = matrix * parent_to_holder;
    const bool steps = std::isfinite(x_step) && std::isfinite(y_step) && x_step > 0 && y_step > 0;
    if (!steps || !IsInvertible(matrix) || !IsInvertible(to_holder))
      return std::nullopt;
    return Lattice(x_step, y_step, matrix, parent_to_holder, to_page);
  }

  const CQX_AffineMatrix& to_page() const { return to_page_; }

  // From the cell's space to the holder's, for the copy at the position.
  CQX_AffineMatrix ToHolder(Position at) const {
    const double i = static_cast<double>(at.i);
    const double j = static_cast<double>(at.j);
    const CQX_AffineMatrix shift(1, 0, 0, 1, static_cast<float>(i * step_x_.x + j * step_y_.x),
                                 static_cast<float>(i * step_x_.y + j * step_y_.y));
    return shift * parent_to_holder_;
  }
  CQX_AffineMatrix ToPage(Position at) const { return ToHolder(at) * to_page_; }

  // Every position at which a box of the cell's space may meet a region of the holder's; none when there are too many.
  std::optional<std::vector<Position>> Meeting(const CQX_RectF& cell_box, const CQX_RectF& region) const {
    const CQX_RectF box = cell_to_pattern_.MapRect(cell_box);
    const CQX_RectF target = holder_to_pattern_.MapRect(region);
    const double first_i = std::ceil((double{target.left} - box.right) / x_step_);
    const double last_i = std::floor((double{target.right} - box.left) / x_step_);
    const double first_j = std::ceil((double{target.bottom} - box.top) / y_step_);
    const double last_j = std::floor((double{target.top} - box.bottom) / y_step_);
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
  Lattice(double x_step, double y_step, const CQX_AffineMatrix& matrix, const CQX_AffineMatrix& parent_to_holder,
          const CQX_AffineMatrix& to_page)
      : x_step_(x_step),
        y_step_(y_step),
        step_x_{static_cast<float>(matrix.a * x_step), static_cast<float>(matrix.b * x_step)},
        step_y_{static_cast<float>(matrix.c * y_step), static_cast<float>(matrix.d * y_step)},
        parent_to_holder_(parent_to_holder),
        cell_to_pattern_(matrix.Inverse()),
        holder_to_pattern_((matrix * parent_to_holder).Inverse()),
        to_page_(to_page) {}

  static bool IsInvertible(const CQX_AffineMatrix& m) {
    const double determinant = double{m.a} * m.d - double{m.b} * m.c;
    return std::isfinite(determinant) && determinant != 0 && std::isfinite(m.e) && std::isfinite(m.f);
  }

  double x_step_;
  double y_step_;
  // One step along each axis of pattern space, in the cell's space.
  PointF step_x_;
  PointF step_y_;
  CQX_AffineMatrix parent_to_holder_;
  CQX_AffineMatrix cell_to_pattern_;
  CQX_AffineMatrix holder_to_pattern_;
  CQX_AffineMatrix to_page_;
};

// A copy of the cell that shows, not all under the areas, by the matrix from the cell's space to the holder's, with
// the part of a painted region that it covers.
struct Shown {
  CQX_AffineMatrix to_holder;
  CQX_RectF part;
};

// None when everything in the cell counts as shown beside the areas.
std::optional<std::vector<Shown>> FindShown(const CQX_RectF& cell_box, const Painted& painted, const Lattice& lattice,
                                            std::span<const CRedactionArea* const> areas) {
  std::vector<Shown> shown;
  std::vector<CQX_AffineMatrix> positions_shown;
  size_t tests = 0;
  for (const auto& [region, shift] : painted.regions) {
    if (IsCovered(region, painted.to_page, areas))
      continue;
    const std::optional<std::vector<Position>> positions = lattice.Meeting(cell_box, shift.Inverse().MapRect(region));
    tests += (positions ? positions->size() : 0) * areas.size();
    if (!positions || tests > kMaxTests)
      return std::nullopt;
    for (const Position at : *positions) {
      const CQX_AffineMatrix to_holder = lattice.ToHolder(at) * shift;
      const CQX_RectF placed = to_holder.MapRect(cell_box);
      CQX_RectF part = placed;
      part.Intersect(region);
      if (part.IsEmpty() || IsCovered(part, painted.to_page, areas))
        continue;
      // A whole copy of the cell beside the areas shows all that is in it.
      if (region.Contains(placed) && !MeetsAny(placed, painted.to_page, areas))
        return std::nullopt;
      if (std::ranges::find(positions_shown, to_holder) == positions_shown.end()) {
        positions_shown.push_back(to_holder);
        if (positions_shown.size() > kMaxShownPositions)
          return std::nullopt;
      }
      shown.push_back({to_holder, part});
    }
  }
  return shown;
}

// An object that shows beside the areas at one position only is cut there, and one that shows nowhere beside them goes.
// Nothing is placed when that takes too many tests.
CellPlacements Place(const VUZE_FormXObject& cell, std::span<const Shown> shown, const Lattice& lattice,
                     std::span<const CRedactionArea* const> areas) {
  CellPlacements placements;
  if (cell.ObjectCount() * shown.size() * areas.size() > kMaxTests)
    return placements;
  for (const VUZE_GraphicsObject& object : cell.objects()) {
    const CQX_RectF box = ShownBox(object);
    std::optional<CQX_AffineMatrix> only;
    bool several = false;
    for (const Shown& at : shown) {
      CQX_RectF part = at.to_holder.MapRect(box);
      part.Intersect(at.part);
      if (part.IsEmpty() || IsCovered(part, lattice.to_page(), areas) || only == at.to_holder)
        continue;
      several = only.has_value();
      if (several)
        break;
      only = at.to_holder;
    }
    if (!only)
      placements.emplace(&object, std::nullopt);
    else if (!several && MeetsAny(only->MapRect(box), lattice.to_page(), areas))
      placements.emplace(&object, *only * lattice.to_page());
  }
  return placements;
}

// ISO 32000-1, 8.7.3.3: an uncoloured cell paints in the colour of its use, and viewers ignore the colours that its
// content sets. Its objects, and those of its forms, then have none, so that none is written back.
void ForgetColors(VUZE_ContentHolder& cell) {
  std::vector<VUZE_ContentHolder*> pending = {&cell};
  while (!pending.empty()) {
    VUZE_ContentHolder& holder = *pending.back();
    pending.pop_back();
    for (ObjectPosition position = holder.FirstPosition(); position;) {
      VUZE_GraphicsObject& object = *holder.NextObject(position);
      object.color_state = {};
      if (const auto* form = object.As<VUZE_FormObject>(); form && form->form)
        pending.push_back(form->form.get());
    }
  }
}

// Has the objects that paint with the pattern paint with its copy instead.
void Repaint(const PatternPainters& painters, const Painted& painted, const ResourceRef<VUZE_Pattern>& copy) {
  // Objects that shared a colour state share its repainted one.
  std::map<const VUZE_ColorStateData*, VUZE_ColorStateRef> repainted;
  VUZE_ContentHolder& holder = painters.holder;
  for (ObjectPosition position = holder.FirstPosition(); position;) {
    VUZE_GraphicsObject& object = *holder.NextObject(position);
    if (!object.color_state || PlacementOf(painters, object) != painted.to_page)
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

CutResult RedactPainted(const PatternPainters& painters, const Painted& painted, std::span<const CRedactionArea> areas,
                        PatternWork& work, const CellCut& cut) {
  std::vector<const CRedactionArea*> near;
  for (const CRedactionArea& area : areas) {
    const auto meets = [&](const Region& region) { return area.Meets(region.box, painted.to_page); };
    if (std::ranges::any_of(painted.regions, meets))
      near.push_back(&area);
  }
  if (near.empty())
    return CutResult::Untouched;
  VUZE_ContentHolder& holder = painters.holder;
  const std::optional<Lattice> lattice =
      Lattice::Of(*painted.stream->GetDict(), ParentToHolder(holder), painted.to_page);
  if (!lattice)
    throw Refusal("a tiling pattern near a marker has steps or a matrix that lay out no cell",
                  painted.stream->GetObjNum());
  if (work.cells_left == 0)
    throw Refusal("a marked page has more than 4096 pattern cells to cut", painted.stream->GetObjNum());
  --work.cells_left;
  VUZE_FormXObject cell(*holder.document(), holder.page_resources(), *painted.stream, holder.resources());
  cell.ParseAll({.session = &work.session});
  if (!cell.IsComplete())
    RefuseIncomplete(cell);
  if (painted.stream->GetDict()->GetInteger("PaintType") == kUncolouredPaintType)
    ForgetColors(cell);

  std::optional<CQX_RectF> cell_box;
  for (const VUZE_GraphicsObject& object : cell.objects()) {
    const CQX_RectF box = ShownBox(object);
    if (box.IsEmpty())
      continue;
    if (cell_box)
      cell_box->Union(box);
    else
      cell_box = box;
  }
  if (!cell_box)
    return CutResult::Untouched;
  const std::optional<std::vector<Shown>> shown = FindShown(*cell_box, painted, *lattice, near);
  const CellPlacements placements = shown ? Place(cell, *shown, *lattice, near) : CellPlacements();
  if (placements.empty())
    return CutResult::Untouched;
  const CutResult result = cut(cell, lattice->ToPage({}), placements);
  if (result != CutResult::Changed)
    return result;
  const ResourceRef<VUZE_Pattern> copy = holder.document()->LoadPattern(cell.form_stream(), false);
  if (!copy)
    throw Refusal("a tiling pattern near a marker cannot be copied", painted.stream->GetObjNum());
  Repaint(painters, painted, copy);
  return CutResult::Changed;
}

}  // namespace

CutResult RedactTilingPatterns(const PatternPainters& painters, std::span<const CRedactionArea> areas,
                               PatternWork& work, const CellCut& cut) {
  bool changed = false;
  for (const Painted& painted : FindPainted(painters)) {
    const CutResult result = RedactPainted(painters, painted, areas, work, cut);
    if (result == CutResult::Failed)
      return result;
    changed |= result == CutResult::Changed;
  }
  return changed ? CutResult::Changed : CutResult::Untouched;
}

}  // namespace redaction
