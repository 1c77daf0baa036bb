#pragma once

#include <optional>
#include <vector>

#include "graphics/path/path.h"
#include "graphics/path/stroke_state.h"
#include "graphics/raster/outline_rasterizer.h"

// From paths and stroke states to the rasterizer's polygons. Everything here may throw std::bad_alloc.

// Device coordinates are kept within this distance of the origin.
inline constexpr float kDeviceLimit = 70000;

// A vertex with one of Anti-Grain Geometry's path commands.
struct AggVertex {
  PointF at;
  unsigned command;
};
using AggPath = std::vector<AggVertex>;

// What becomes of points beyond the device limit. Cut keeps the slopes of paths of up to five points, and clamps
// others.
enum class FarPoints { Keep, Clamp, Cut };

// Transforms and flattens the path. `stroke` decides which figures without length are given one, so that they show.
AggPath QxBuildAggPath(const CQX_Path& path, const CQX_AffineMatrix* matrix, const CQX_StrokeState* stroke,
                       FarPoints far_points);

// Answers whether the point changed. NaN becomes 0.
bool QxClampToDeviceLimit(PointF& point);
// A copy whose points the matrix takes no further than the device limit; nothing when the path is like that already.
std::optional<CQX_Path> QxClampPathToDeviceLimit(const CQX_Path& path, const CQX_AffineMatrix* matrix);

void RasterizeFill(OutlineRasterizer& rasterizer, const AggPath& path);
// Adds the outline of the stroke, with lengths times `scale`, shaped afterwards by `outline_matrix`.
void QxRasterizeStroke(OutlineRasterizer& rasterizer, const AggPath& path, const CQX_AffineMatrix* outline_matrix,
                       const CQX_StrokeState& stroke, float scale);

// The outline of the path's stroke, in the path's space, as polygons that a nonzero fill paints as the stroke is
// painted. It is made at `scale` times the size, where curves and round parts are followed to about a tenth of a
// unit. Nothing when it would have more than `most_points` points, or when its dashes are invalid or too many for the
// generator.
std::optional<CQX_Path> QxStrokeOutline(const CQX_Path& path, const CQX_StrokeState& stroke, float scale,
                                        size_t most_points);

enum class DashKind { Invalid = 0, Dashed = 1, Solid = 2 };
DashKind QxClassifyDashArray(const CQX_StrokeState& stroke);
