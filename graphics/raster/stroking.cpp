// Strokes and dashes, as declared in path_conversion.h.

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "graphics/raster/path_conversion.h"

namespace {

constexpr float kThinnestStroke = 0.15f;
constexpr float kWidestStroke = 2 * kDeviceLimit;
constexpr float kShortestDash = 0.0001f;
constexpr double kMostDashes = 1 << 22;
// All that the library holds.
constexpr size_t kMostDashPairs = 16;

// An AggPath as the library reads it. The library's generators would take a line after a closed figure for the start
// of a new one, so the start of the closed figure is repeated before it.
class VertexSource {
 public:
  explicit VertexSource(const AggPath& path) : path_(path) {}

  void rewind(unsigned) { next_ = 0; }
  unsigned vertex(double* x, double* y) {
    if (next_ == path_.size())
      return agg::path_cmd_stop;
    const bool resumes = closed_ && agg::is_line_to(path_[next_].command);
    const AggVertex current = resumes ? start_ : path_[next_++];
    closed_ = agg::is_end_poly(current.command);
    if (agg::is_move_to(current.command))
      start_ = current;
    *x = current.at.x;
    *y = current.at.y;
    return current.command;
  }

 private:
  const AggPath& path_;
  size_t next_ = 0;
  AggVertex start_{};
  bool closed_ = false;
};

float StrokeWidth(float width, const CQX_AffineMatrix* outline_matrix) {
  const float x_unit = outline_matrix ? outline_matrix->GetXUnit() : 1;
  const float y_unit = outline_matrix ? outline_matrix->GetYUnit() : 1;
  const float magnification = (x_unit + y_unit) / 2;
  if (width > 1)
    return std::min(std::max(width, 1 / magnification), kWidestStroke);
  if (width > kThinnestStroke)
    return width;
  return x_unit > 1 || y_unit > 1 ? kThinnestStroke / magnification : kThinnestStroke;
}

// Hands each vertex of the outline to `sink`, which answers false to stop.
template <class Source, class Sink>
bool AddOutline(Sink& sink, Source& source, const CQX_AffineMatrix* outline_matrix, const CQX_StrokeState& state,
                float scale) {
  agg::conv_stroke<Source> stroke(source);
  stroke.line_cap(state.line_cap == LineCap::Round    ? agg::round_cap
                  : state.line_cap == LineCap::Square ? agg::square_cap
                                                      : agg::butt_cap);
  stroke.line_join(state.line_join == LineJoin::Round   ? agg::round_join
                   : state.line_join == LineJoin::Bevel ? agg::bevel_join
                                                        : agg::miter_join_revert);
  stroke.miter_limit(state.miter_limit);
  stroke.width(StrokeWidth(state.line_width * scale, outline_matrix));
  const CQX_AffineMatrix m = outline_matrix ? *outline_matrix : CQX_AffineMatrix();
  stroke.rewind(0);
  double x = 0;
  double y = 0;
  for (unsigned command; !agg::is_stop(command = stroke.vertex(&x, &y));) {
    if (!sink(m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f, command))
      return false;
  }
  return true;
}

// An odd array is gone through twice.
size_t PairCount(size_t dash_count) {
  return dash_count % 2 ? dash_count : dash_count / 2;
}

// Gives the generator the pattern and answers the length after which it repeats.
double SetDashes(agg::conv_dash<VertexSource>& generator, const CQX_StrokeState& state, float scale) {
  const size_t count = state.dashes.size();
  double period = 0;
  for (size_t k = 0; k < std::min(PairCount(count), kMostDashPairs); ++k) {
    const double on = state.dashes[2 * k % count];
    const double off = state.dashes[(2 * k + 1) % count];
    if (on < kShortestDash && on + off <= 2 * kShortestDash)
      continue;
    // A dash without length still shows its caps.
    const double dot = state.line_cap == LineCap::Butt ? 0.1 : 0.01;
    const double dash = on < kShortestDash ? dot : on * scale;
    const double gap = on < kShortestDash ? std::max((on + off) * scale - dot, 0.0) : off * scale;
    generator.add_dash(dash, gap);
    period += dash + gap;
  }
  return period;
}

// At least the length of the path, closing lines included.
double LengthBound(const AggPath& path) {
  double length = 0;
  PointF previous;
  for (const AggVertex& vertex : path) {
    if (agg::is_line_to(vertex.command))
      length += std::fabs(double{vertex.at.x} - previous.x) + std::fabs(double{vertex.at.y} - previous.y);
    if (agg::is_vertex(vertex.command))
      previous = vertex.at;
  }
  return 2 * length;
}

// False when the outline would have more than `most_dashes` dashes, or the sink stopped it.
template <class Sink>
bool GenerateStroke(Sink&& sink, const AggPath& path, const CQX_AffineMatrix* outline_matrix,
                    const CQX_StrokeState& stroke, float scale, double most_dashes) {
  VertexSource source(path);
  const DashKind kind = stroke.dashes.empty() ? DashKind::Solid : QxClassifyDashArray(stroke);
  if (kind == DashKind::Solid)
    return AddOutline(sink, source, outline_matrix, stroke, scale);
  if (kind != DashKind::Dashed)
    return true;
  agg::conv_dash<VertexSource> dashes(source);
  const double period = SetDashes(dashes, stroke, scale);
  if (!(period > 0))
    return true;
  if (LengthBound(path) / period > most_dashes)
    return false;
  // The library steps through the phase dash by dash, and takes a negative one for its magnitude.
  const double phase = std::fmod(double{stroke.dash_phase} * scale, period);
  dashes.dash_start(phase > 0 ? phase : phase < 0 && std::isfinite(period) ? phase + period : 0);
  return AddOutline(sink, dashes, outline_matrix, stroke, scale);
}

}  // namespace

DashKind QxClassifyDashArray(const CQX_StrokeState& stroke) {
  const std::vector<float>& dashes = stroke.dashes;
  if (!std::ranges::all_of(dashes, [](float length) { return length >= 0; }) ||
      std::ranges::all_of(dashes, [](float length) { return length == 0; }))
    return DashKind::Invalid;
  float gaps = 0;
  for (size_t i = 0; i < dashes.size(); i += 2)
    gaps += dashes[std::min(i + 1, dashes.size() - 1)];
  return gaps < kShortestDash ? DashKind::Solid : DashKind::Dashed;
}

void QxRasterizeStroke(OutlineRasterizer& rasterizer, const AggPath& path, const CQX_AffineMatrix* outline_matrix,
                       const CQX_StrokeState& stroke, float scale) {
  const auto add = [&](double x, double y, unsigned command) {
    rasterizer.AddVertex(x, y, command);
    return true;
  };
  if (!GenerateStroke(add, path, outline_matrix, stroke, scale, kMostDashes))
    throw std::bad_alloc();
}

std::optional<CQX_Path> QxStrokeOutline(const CQX_Path& path, const CQX_StrokeState& stroke, float scale,
                                        size_t most_points) {
  // Beyond these the generator draws another pattern than the one asked for.
  const size_t count = stroke.dashes.size();
  if (count && (QxClassifyDashArray(stroke) == DashKind::Invalid || PairCount(count) > kMostDashPairs))
    return std::nullopt;
  const CQX_AffineMatrix scaling(scale, 0, 0, scale, 0, 0);
  CQX_Path outline;
  bool closes = false;
  const auto add = [&](double x, double y, unsigned command) {
    if (agg::is_end_poly(command)) {
      closes = !outline.IsEmpty();
      return true;
    }
    const uint32_t type = agg::is_move_to(command) || outline.IsEmpty() ? kPathMoveTo : kPathLineTo;
    if (closes)
      outline.GetPoints().back().flags |= kPathClose;
    closes = false;
    if (static_cast<size_t>(outline.GetPointCount()) >= most_points)
      return false;
    if (!outline.AppendPoint(static_cast<float>(x / scale), static_cast<float>(y / scale), type))
      throw std::bad_alloc();
    return true;
  };
  if (!GenerateStroke(add, QxBuildAggPath(path, &scaling, &stroke, FarPoints::Keep), nullptr, stroke, scale,
                      static_cast<double>(most_points)))
    return std::nullopt;
  if (closes)
    outline.GetPoints().back().flags |= kPathClose;
  return outline;
}
