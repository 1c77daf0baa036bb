#include "redaction/area_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>

namespace redaction {
namespace {

// The finest grid has at most a few cells for each area, and each coarser one this many times fewer in each direction.
constexpr int kMaxGridSize = 4096;
constexpr double kCellsPerArea = 4;
constexpr int kCoarsening = 8;
// An area that would take more cells goes to a coarser grid.
constexpr size_t kMaxCellsPerArea = 16;
// Of the areas with one hash, each is compared with no more than this many before it.
constexpr size_t kMostCompared = 8;
// How many areas the search for covering ones may visit, for each area.
constexpr size_t kVisitsPerArea = 64;

bool IsFinite(const CQX_RectF& rect) {
  return std::isfinite(rect.left) && std::isfinite(rect.right) && std::isfinite(rect.bottom) && std::isfinite(rect.top);
}

CQX_RectF Normalized(CQX_RectF rect) {
  rect.Normalize();
  return rect;
}

// None where the cell is no number, as for an infinite coordinate on a grid without extent.
std::optional<int> CellOf(float coordinate, float low, double cells_per_unit, int size) {
  const double at = (double{coordinate} - low) * cells_per_unit;
  if (std::isnan(at))
    return std::nullopt;
  return at < 0 ? 0 : at >= size ? size - 1 : static_cast<int>(at);
}

double CellsPerUnit(float low, float high, int size) {
  return high > low ? size / (double{high} - low) : 0;
}

}  // namespace

AreaIndex::AreaIndex(std::span<const CRedactionArea> areas) : areas_(areas), seen_(areas.size()) {
  bool has_bounds = false;
  for (uint32_t i = 0; i < areas.size(); ++i) {
    const CQX_RectF& rect = areas[i].page_bounds;
    if (!IsFinite(rect)) {
      everywhere_.push_back(i);
    } else if (has_bounds) {
      bounds_.Union(Normalized(rect));
    } else {
      bounds_ = Normalized(rect);
      has_bounds = true;
    }
  }
  if (!has_bounds)
    return;

  // The finest cells are about as large as a typical area, as long as that does not make many more cells than areas.
  std::vector<float> widths, heights;
  for (const CRedactionArea& area : areas) {
    if (IsFinite(area.page_bounds)) {
      widths.push_back(std::abs(area.page_bounds.Width()));
      heights.push_back(std::abs(area.page_bounds.Height()));
    }
  }
  std::ranges::nth_element(widths, widths.begin() + widths.size() / 2);
  std::ranges::nth_element(heights, heights.begin() + heights.size() / 2);
  const auto cells_across = [](float extent, float cell) {
    return cell > 0 ? std::clamp(std::ceil(double{extent} / cell), 1.0, double{kMaxGridSize}) : double{kMaxGridSize};
  };
  double columns = cells_across(bounds_.Width(), widths[widths.size() / 2]);
  double rows = cells_across(bounds_.Height(), heights[heights.size() / 2]);
  if (const double most = kCellsPerArea * double(widths.size()); columns * rows > most) {
    const double shrink = std::sqrt(columns * rows / most);
    columns = std::max(1.0, std::floor(columns / shrink));
    rows = std::max(1.0, std::floor(rows / shrink));
  }
  for (int across = int(columns), up = int(rows);;
       across = std::max(1, across / kCoarsening), up = std::max(1, up / kCoarsening)) {
    grids_.push_back({.columns = across,
                      .rows = up,
                      .per_x = CellsPerUnit(bounds_.left, bounds_.right, across),
                      .per_y = CellsPerUnit(bounds_.bottom, bounds_.top, up),
                      .starts = {},
                      .members = {},
                      .all = {}});
    if (across == 1 && up == 1)
      break;
  }
  // Each area goes to the finest grid on which it takes few cells; on the last it takes one.
  std::vector<uint8_t> grid_of(areas.size());
  std::vector<CellRange> cells_of(areas.size());
  std::vector<std::vector<uint32_t>> counts(grids_.size());
  for (size_t g = 0; g < grids_.size(); ++g)
    counts[g].assign(size_t(grids_[g].columns) * grids_[g].rows + 1, 0);
  for (uint32_t i = 0; i < areas.size(); ++i) {
    if (!IsFinite(areas[i].page_bounds))
      continue;
    size_t g = 0;
    CellRange cells = CellsOf(areas[i].page_bounds, grids_[0]);
    while (g + 1 < grids_.size() && cells.Count() > kMaxCellsPerArea)
      cells = CellsOf(areas[i].page_bounds, grids_[++g]);
    grid_of[i] = static_cast<uint8_t>(g);
    cells_of[i] = cells;
    grids_[g].all.push_back(i);
    for (int y = cells.bottom; y <= cells.top; ++y) {
      for (int x = cells.left; x <= cells.right; ++x)
        ++counts[g][size_t(y) * grids_[g].columns + x + 1];
    }
  }
  for (size_t g = 0; g < grids_.size(); ++g) {
    std::vector<uint32_t>& starts = counts[g];
    for (size_t cell = 1; cell < starts.size(); ++cell)
      starts[cell] += starts[cell - 1];
    grids_[g].members.resize(starts.back());
    grids_[g].starts = starts;
  }
  // The counts become the places where the next member of each cell goes.
  for (uint32_t i = 0; i < areas.size(); ++i) {
    if (!IsFinite(areas[i].page_bounds))
      continue;
    Grid& grid = grids_[grid_of[i]];
    const CellRange& cells = cells_of[i];
    for (int y = cells.bottom; y <= cells.top; ++y) {
      for (int x = cells.left; x <= cells.right; ++x)
        grid.members[counts[grid_of[i]][size_t(y) * grid.columns + x]++] = i;
    }
  }
}

AreaIndex::CellRange AreaIndex::CellsOf(const CQX_RectF& rect, const Grid& grid) const {
  const CQX_RectF normal = Normalized(rect);
  // A side whose cell is not known reaches to the grid's edge.
  return {CellOf(normal.left, bounds_.left, grid.per_x, grid.columns).value_or(0),
          CellOf(normal.right, bounds_.left, grid.per_x, grid.columns).value_or(grid.columns - 1),
          CellOf(normal.bottom, bounds_.bottom, grid.per_y, grid.rows).value_or(0),
          CellOf(normal.top, bounds_.bottom, grid.per_y, grid.rows).value_or(grid.rows - 1)};
}

void AreaIndex::Collect(uint32_t index) const {
  if (seen_[index] != search_) {
    seen_[index] = search_;
    collected_.push_back(index);
  }
}

void AreaIndex::Find(const CQX_RectF& on_page, std::vector<const CRedactionArea*>& found) const {
  found.clear();
  // A rectangle with coordinates that are no numbers meets every area.
  if (std::isnan(on_page.left) || std::isnan(on_page.right) || std::isnan(on_page.bottom) || std::isnan(on_page.top)) {
    for (const CRedactionArea& area : areas_)
      found.push_back(&area);
    return;
  }
  if (++search_ == 0) {
    std::ranges::fill(seen_, 0);
    search_ = 1;
  }
  collected_ = everywhere_;
  for (const Grid& grid : grids_) {
    if (grid.all.empty())
      continue;
    const CellRange cells = CellsOf(on_page, grid);
    if (cells.Count() > grid.all.size()) {
      for (const uint32_t index : grid.all)
        Collect(index);
      continue;
    }
    for (int y = cells.bottom; y <= cells.top; ++y) {
      const size_t row = size_t(y) * grid.columns;
      for (uint32_t member = grid.starts[row + cells.left]; member < grid.starts[row + cells.right + 1]; ++member)
        Collect(grid.members[member]);
    }
  }
  if (collected_.size() > 1)
    std::ranges::sort(collected_);
  for (const uint32_t index : collected_)
    found.push_back(&areas_[index]);
}

namespace {

bool IsFinite(const CRedactionArea& area) {
  const CQX_AffineMatrix& m = area.matrix;
  return IsFinite(area.box) && IsFinite(area.page_bounds) &&
         std::ranges::all_of(std::initializer_list<float>{m.a, m.b, m.c, m.d, m.e, m.f},
                             [](float value) { return std::isfinite(value); }) &&
         std::ranges::all_of(
             area.outline, [](const CQX_PathPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); });
}

// FNV-1a, a word at a time, over the bits of all that tells what an area cuts and paints.
uint64_t HashOf(const CRedactionArea& area) {
  uint64_t hash = 0xcbf29ce484222325;
  const auto add = [&](auto value) { hash = (hash ^ std::bit_cast<uint32_t>(value)) * 0x100000001b3; };
  const CQX_AffineMatrix& m = area.matrix;
  for (const float value : {area.box.left, area.box.right, area.box.bottom, area.box.top, m.a, m.b, m.c, m.d, m.e, m.f})
    add(value);
  for (const CQX_PathPoint& point : area.outline) {
    add(point.x);
    add(point.y);
    add(point.flags);
  }
  return hash;
}

bool IsSame(const CRedactionArea& a, const CRedactionArea& b) {
  return a.box == b.box && a.matrix == b.matrix && a.outline == b.outline;
}

// An upright area whose outline is its box: it paints over, and its pixels cover, all that its box holds.
bool IsPlainBox(const CRedactionArea& area) {
  const std::vector<CQX_PathPoint>& points = area.outline;
  if (!area.matrix.IsIdentity() || points.size() < 4 || points.size() > 5 || !points.front().IsMove() ||
      (points.size() == 5 && points[4].Position() != points[0].Position()))
    return false;
  const CQX_RectF& box = area.box;
  const auto is_corner = [&](const CQX_PathPoint& point) {
    return (point.x == box.left || point.x == box.right) && (point.y == box.bottom || point.y == box.top);
  };
  const auto follows = [](const CQX_PathPoint& from, const CQX_PathPoint& to) {
    return to.IsLine() && (from.x == to.x) != (from.y == to.y);
  };
  // Four corners, each one step along an edge from the one before, are all four.
  return box.Width() > 0 && box.Height() > 0 && std::ranges::all_of(points, is_corner) &&
         follows(points[0], points[1]) && follows(points[1], points[2]) && follows(points[2], points[3]) &&
         points[0].Position() != points[2].Position() && points[1].Position() != points[3].Position();
}

// Text, paths, images and links are cut in the frame by tests that hold for a box when they hold for a box that it
// contains: a centre that lies in it, a shape that reaches far enough into it, a pixel that it touches.
bool Covers(const CRedactionArea& outer, size_t outer_index, const CRedactionArea& inner, size_t inner_index) {
  if (!inner.matrix.IsIdentity() || !outer.box.Contains(inner.box))
    return false;
  if (outer.box == inner.box && outer_index > inner_index)
    return false;
  return std::ranges::all_of(inner.outline,
                             [&](const CQX_PathPoint& point) { return outer.box.Contains(point.x, point.y); });
}

}  // namespace

std::unique_ptr<AreaIndex> DropCoveredAreas(std::vector<CRedactionArea>& areas) {
  std::vector<bool> finite(areas.size());
  std::vector<std::pair<uint64_t, uint32_t>> hashes;
  for (uint32_t i = 0; i < areas.size(); ++i) {
    if ((finite[i] = IsFinite(areas[i])))
      hashes.emplace_back(HashOf(areas[i]), i);
  }
  // Of equal areas, the first stays.
  std::ranges::sort(hashes);
  std::vector<bool> dropped(areas.size());
  for (size_t run = 0, end = 0; run < hashes.size(); run = end) {
    while (end < hashes.size() && hashes[end].first == hashes[run].first)
      ++end;
    for (size_t i = run + 1; i < end; ++i) {
      // Areas made to share a hash merely stay.
      for (size_t earlier = run; earlier < std::min(i, run + kMostCompared) && !dropped[hashes[i].second]; ++earlier)
        dropped[hashes[i].second] =
            !dropped[hashes[earlier].second] && IsSame(areas[hashes[earlier].second], areas[hashes[i].second]);
    }
  }

  // The areas that stay move down in place, with their flags beside them.
  std::vector<bool> plain, is_finite;
  size_t kept = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (dropped[i])
      continue;
    is_finite.push_back(finite[i]);
    plain.push_back(finite[i] && IsPlainBox(areas[i]));
    if (kept != i)
      areas[kept] = std::move(areas[i]);
    ++kept;
  }
  areas.erase(areas.begin() + kept, areas.end());
  // An area dropped for one that is dropped in turn lies in the one that dropped that: whatever covers, stays.
  auto index = std::make_unique<AreaIndex>(areas);
  std::vector<const CRedactionArea*> near;
  std::vector<bool> covered(areas.size());
  // Where areas crowd, the search stops early: what it would drop is only redundant.
  const size_t most_visits = kVisitsPerArea * areas.size();
  for (size_t i = 0, visits = 0; i < areas.size() && visits < most_visits; ++i, visits += near.size()) {
    near.clear();
    if (!is_finite[i] || !areas[i].matrix.IsIdentity())
      continue;
    index->Find(areas[i].page_bounds, near);
    covered[i] = std::ranges::any_of(near, [&](const CRedactionArea* other) {
      const size_t j = other - areas.data();
      return j != i && plain[j] && Covers(*other, j, areas[i], i);
    });
  }
  if (std::ranges::none_of(covered, std::identity()))
    return index;
  // The index is done with the areas.
  index.reset();
  kept = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (covered[i])
      continue;
    if (kept != i)
      areas[kept] = std::move(areas[i]);
    ++kept;
  }
  areas.erase(areas.begin() + kept, areas.end());
  return nullptr;
}

}  // namespace redaction
