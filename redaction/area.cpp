#include "redaction/area.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/page/objects/path_object.h"
#include "graphics/path/polygon_clipper.h"
#include "redaction/geometry/finite.h"

namespace redaction {
namespace {

// How far the box of a turned, irregular or clipped marker reaches beyond its outline. Without smoothing, renderers
// paint a slanted or curved edge, and one clipped by another, up to a pixel beyond the shape at 72 dpi; the polygons of
// a curved clip also lie a little within it.
constexpr float kTurnedMargin = 2;

// The turn about the centre that lays a path's first edge, from `from` to `to`, level.
CQX_AffineMatrix LevellingFrame(PointF from, PointF to, const CQX_RectF& bounds) {
  if (to.x < from.x)
    std::swap(from, to);
  const PointF center = {bounds.left + bounds.Width() / 2, bounds.bottom + bounds.Height() / 2};
  CQX_AffineMatrix frame;
  frame.Translate(-center.x, -center.y);
  frame.Rotate(static_cast<float>(std::atan2(double{from.y} - to.y, double{to.x} - from.x)));
  frame.Translate(center.x, center.y);
  return frame;
}

// Fill modes of the polygon clipper.
constexpr uint32_t kEvenOddMode = 1, kWindingMode = 2;

uint32_t FillMode(FillType type) {
  return type == FillType::EvenOdd ? kEvenOddMode : kWindingMode;
}

// What a viewer paints of the marker, in page space: its fill within every path of its clip. Rectangles meet exactly;
// any other clip is intersected as polygons, whose flattened curves the margin of a turned area makes up for. Where the
// clipper gives nothing although the boxes meet, the boxes' common part stands in, as it holds the whole intersection.
// Text that clips is left out, which can only make the region larger. None when the clip leaves nothing.
std::optional<CQX_Path> VisibleRegion(CQX_Path region, FillType fill, const VUZE_ClipPathRef& clip, bool& is_upright) {
  uint32_t mode = FillMode(fill);
  for (const VUZE_ClipPathData* element : clip.Elements()) {
    if (element->IsText() || !element->path)
      continue;
    const CQX_Path& shape = *element->path;
    CQX_RectF common = region.GetBoundingBox();
    if (!RectsMeet(common, shape.GetBoundingBox()))
      return std::nullopt;
    common.Intersect(shape.GetBoundingBox());
    CQX_Path clipped;
    const bool both_upright = is_upright && shape.IsRect();
    is_upright = both_upright;
    if (both_upright || !CQX_GraphicsClipperImp().CombinePaths(region, shape, {.intersection = &clipped}, mode,
                                                               FillMode(element->fill_type))) {
      clipped.TrimPoints(0);
      if (common.IsEmpty() || !clipped.AppendRect(common.left, common.bottom, common.right, common.top))
        return std::nullopt;
    }
    region = std::move(clipped);
    mode = kWindingMode;
  }
  return region;
}

}  // namespace

bool CRedactionArea::Meets(const CQX_RectF& rect, const CQX_AffineMatrix& to_page) const {
  return RectsMeet((to_page * matrix).MapRect(rect), box);
}

std::optional<CRedactionArea> MakeArea(const VUZE_PathObject& marker) {
  if (marker.path.IsEmpty())
    return std::nullopt;
  CQX_Path path;
  if (!path.Append(marker.path, &*marker.matrix))
    throw std::bad_alloc();
  bool is_upright = path.IsRect();
  const PointF first = path.GetPoints().front().Position();
  const PointF second = path.GetPoints()[path.GetPointCount() > 1].Position();
  std::optional<CQX_Path> region = VisibleRegion(std::move(path), marker.fill_type, marker.clip_path(), is_upright);
  if (!region || region->IsEmpty())
    return std::nullopt;

  // The area is the region's box in the frame, and both the cut and the painted box are that box.
  CRedactionArea area;
  if (!is_upright)
    area.matrix = LevellingFrame(first, second, region->GetBoundingBox());
  region->Transform(&area.matrix);
  area.box = region->GetBoundingBox();
  if (!is_upright)
    area.box.Inflate(kTurnedMargin, kTurnedMargin);
  const CQX_AffineMatrix to_page = area.matrix.Inverse();
  area.outline.reserve(4);
  for (const PointF corner : {PointF{area.box.left, area.box.bottom}, PointF{area.box.right, area.box.bottom},
                              PointF{area.box.right, area.box.top}, PointF{area.box.left, area.box.top}}) {
    const PointF on_page = to_page.Transform(corner);
    area.outline.push_back({on_page.x, on_page.y, area.outline.empty() ? kPathMoveTo : kPathLineTo});
  }
  area.outline.back().flags |= kPathClose;
  area.page_bounds = to_page.MapRect(area.box);
  RequireFinite(area.matrix);
  RequireFinite(area.box);
  RequireFinite(area.page_bounds);
  for (const CQX_PathPoint& point : area.outline)
    RequireFinite(point.Position());
  return area;
}

}  // namespace redaction
