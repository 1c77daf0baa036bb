#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "redaction/area.h"

namespace redaction {

// Finds the areas of a page whose page bounds meet a rectangle without looking at every area: each is sorted into the
// cells of a grid over the page, on the finest of a few grids where it takes only a few cells. An area whose bounds are
// not finite is found everywhere. The areas must outlive the index, which one thread uses at a time.
class AreaIndex {
 public:
  explicit AreaIndex(std::span<const CRedactionArea> areas);

  // Each area whose page bounds may meet the rectangle, once and in the areas' order; a few more may come along.
  void Find(const CQX_RectF& on_page, std::vector<const CRedactionArea*>& found) const;

 private:
  struct Grid {
    int columns = 1, rows = 1;
    double per_x = 0, per_y = 0;
    // The areas of cell (x, y) are members[starts[y * size + x]] up to the next cell's start.
    std::vector<uint32_t> starts;
    std::vector<uint32_t> members;
    // Every area that this grid holds, for a search that would visit more cells than that.
    std::vector<uint32_t> all;
  };
  struct CellRange {
    int left, right, bottom, top;
    size_t Count() const { return size_t(right - left + 1) * size_t(top - bottom + 1); }
  };

  CellRange CellsOf(const CQX_RectF& rect, const Grid& grid) const;
  void Collect(uint32_t index) const;

  std::span<const CRedactionArea> areas_;
  CQX_RectF bounds_;
  std::vector<Grid> grids_;
  std::vector<uint32_t> everywhere_;
  // The search's working state: which areas it has met, by the number of the search.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t search_ = 0;
  mutable std::vector<uint32_t> collected_;
};

// Drops each area that another one makes redundant: an equal one, and one that lies in an upright rectangular area
// together with its outline. What the remaining areas cut, paint and draw over is then the same as before. Answers the
// index that it searched the areas by where none lay in another, which is then one of those that remain; else null.
std::unique_ptr<AreaIndex> DropCoveredAreas(std::vector<CRedactionArea>& areas);

}  // namespace redaction
