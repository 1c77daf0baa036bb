#include "redaction/area.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "pdf/page/objects/path_object.h"

namespace redaction {
namespace {

// How far the box of a turned or irregular marker reaches beyond its outline.
constexpr float kTurnedMargin = 1;

// The turn about the centre that lays the path's first edge level.
CQX_AffineMatrix LevellingFrame(const CQX_Path& path, const CQX_RectF& bounds) {
  PointF from = path.GetPoints().front().Position();
  PointF to = path.GetPoints()[path.GetPointCount() > 1].Position();
  if (to.x < from.x)
    std::swap(from, to);
  const PointF center = {bounds.left + bounds.Width() / 2, bounds.bottom + bounds.Height() / 2};
  CQX_AffineMatrix frame;
  frame.Translate(-center.x, -center.y);
  frame.Rotate(static_cast<float>(std::atan2(double{from.y} - to.y, double{to.x} - from.x)));
  frame.Translate(center.x, center.y);
  return frame;
}

void ClampInto(const CQX_RectF& bounds, CQX_Path& path) {
  for (CQX_PathPoint& point : path.GetPoints()) {
    point.x = std::min(std::max(point.x, bounds.left), bounds.right);
    point.y = std::min(std::max(point.y, bounds.bottom), bounds.top);
  }
}

}  // namespace

bool CRedactionArea::Meets(const CQX_RectF& rect, const CQX_AffineMatrix& to_page) const {
  return RectsMeet((to_page * matrix).MapRect(rect), box);
}

std::optional<CRedactionArea> MakeArea(const VUZE_PathObject& marker) {
  if (!marker.path || marker.path->IsEmpty())
    return std::nullopt;
  CQX_Path path;
  if (!path.Append(*marker.path, &marker.matrix))
    throw std::bad_alloc();

  CQX_RectF bounds = path.GetBoundingBox();
  const bool is_clipped = marker.clip_path.PathCount() > 0;
  if (is_clipped) {
    const CQX_RectF clip = marker.clip_path.ComputeBox();
    if (clip.IsEmpty() || !RectsMeet(bounds, clip))
      return std::nullopt;
    bounds.Intersect(clip);
  }

  CRedactionArea area;
  const bool is_upright = path.IsRect();
  if (!is_upright)
    area.matrix = LevellingFrame(path, bounds);
  if (is_clipped)
    ClampInto(bounds, path);
  area.outline.assign(path.GetPoints().begin(), path.GetPoints().end());
  path.Transform(&area.matrix);
  area.box = path.GetBoundingBox();
  if (!is_upright)
    area.box.Inflate(kTurnedMargin, kTurnedMargin);
  area.page_bounds = area.matrix.Inverse().MapRect(area.box);
  return area;
}

}  // namespace redaction
