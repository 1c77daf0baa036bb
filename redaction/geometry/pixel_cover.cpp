/*
 * Finds the pixels that filled figures touch, one row at a time. ListEdges flattens the figures
 * into straight edges in pixel coordinates. For each row, CoverEdges then reports the stretches
 * along the outline and CoverInterior the stretches inside it. Both pass their x extents to the
 * lambda in ForEachTouchedRun, which clamps them to the image and calls `paint`.
 */
#include "redaction/geometry/pixel_cover.h"

#include <algorithm>
#include <cmath>

namespace redaction {
namespace {

// An edge that lies on a pixel's border but for rounding does not touch the pixel.
constexpr double kGraze = 0.001;

// `top` has the smaller y or the same one. `direction` is 1 where the outline ran towards larger y
// and -1 where it was turned round, which the winding count needs.
struct Edge {
  // Divides by the edge's height, so it must not be called for a horizontal edge. The conditions
  // in the callers rule that out.
  double XAt(double y) const { return top.x + (bottom.x - top.x) * (y - top.y) / (bottom.y - top.y); }

  PrecisePoint top, bottom;
  int direction;
};

std::vector<Edge> ListEdges(std::span<const Figure> figures, const PreciseMatrix& to_pixels) {
  std::vector<Edge> edges;
  for (const Figure& figure : figures) {
    std::vector<PrecisePoint> corners = {figure.start};
    for (const CRedactPiece& piece : figure.pieces)
      piece.Flatten(corners);
    // The last corner is joined to the first, so an open figure is filled as if it were closed.
    for (size_t i = 0; i < corners.size(); ++i) {
      const PrecisePoint from = to_pixels.Transform(corners[i]);
      const PrecisePoint to = to_pixels.Transform(corners[(i + 1) % corners.size()]);
      if (std::isfinite(from.x + from.y + to.x + to.y))
        edges.push_back(from.y <= to.y ? Edge{from, to, 1} : Edge{to, from, -1});
    }
  }
  return edges;
}

// Clamps before the cast, because a double beyond the range of int has no defined conversion.
int ClampToPixels(double value, int count) {
  return static_cast<int>(std::clamp<double>(value, 0, count));
}

// Calls cover(x1, x2) for the extent of each edge within the row.
void CoverEdges(std::span<const Edge> edges, int row, auto cover) {
  // Row 4 takes edges between 4.001 and 4.999, so a horizontal edge at 5 touches neither row 4 nor
  // row 5.
  const double upper = row + kGraze, lower = row + 1 - kGraze;
  for (const Edge& edge : edges) {
    if (edge.bottom.y >= upper && edge.top.y <= lower)
      cover(edge.top.y < upper ? edge.XAt(upper) : edge.top.x, edge.bottom.y > lower ? edge.XAt(lower) : edge.bottom.x);
  }
}

// A pixel that no edge meets is covered wholly or not at all, so the row's middle line decides.
void CoverInterior(std::span<const Edge> edges, int row, auto cover) {
  const double middle = row + 0.5;
  std::vector<std::pair<double, int>> crossings;
  for (const Edge& edge : edges) {
    // The lower end is excluded, so an outline passing through a corner on the middle line is
    // counted once, not twice.
    if (edge.top.y <= middle && middle < edge.bottom.y)
      crossings.emplace_back(edge.XAt(middle), edge.direction);
  }
  std::ranges::sort(crossings);
  int winding = 0;
  // Crossings at 2, 5, 9 and 12 with directions 1, 1, -1, -1 give windings 1, 2 and 1, so
  // everything from 2 to 12 is covered.
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    winding += crossings[i].second;
    if (winding != 0)
      cover(crossings[i].first, crossings[i + 1].first);
  }
}

}  // namespace

void ForEachTouchedRun(std::span<const Figure> figures, const PreciseMatrix& to_pixels, int width, int height,
                       const std::function<void(int row, int first, int end)>& paint) {
  const std::vector<Edge> edges = ListEdges(figures, to_pixels);
  int first_row = height, end_row = 0;
  for (const Edge& edge : edges) {
    first_row = std::min(first_row, ClampToPixels(std::floor(edge.top.y), height));
    end_row = std::max(end_row, ClampToPixels(std::ceil(edge.bottom.y), height));
  }
  for (int row = first_row; row < end_row; ++row) {
    const auto cover = [&](double x1, double x2) {
      // An extent from 2.9995 to 5.0005 gives pixels 3 and 4. A vertical edge at exactly 3 gives
      // first = end = 3, and nothing is painted.
      const int first = ClampToPixels(std::floor(std::min(x1, x2) + kGraze), width);
      const int end = ClampToPixels(std::ceil(std::max(x1, x2) - kGraze), width);
      if (first < end)
        paint(row, first, end);
    };
    CoverEdges(edges, row, cover);
    CoverInterior(edges, row, cover);
  }
}

}  // namespace redaction
