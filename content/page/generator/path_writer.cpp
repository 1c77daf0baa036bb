#include "content/page/generator/path_writer.h"

#include <algorithm>
#include <optional>

#include "content/page/generator/content_numbers.h"

namespace content {
namespace {

using Points = std::span<const CQX_PathPoint>;

constexpr size_t kRectanglePoints = 5;
constexpr size_t kCurvePoints = 3;
// Coordinates are short decimals, so these digits are seldom all written.
constexpr int kLeastFractionDigits = 9;
constexpr int kFractionDigitsOnPage = 4;

// Only what the re operator itself would construct: any other start or direction would move the dashes.
bool BeginsWithRectangle(Points points) {
  if (points.size() < kRectanglePoints)
    return false;
  const CQX_PathPoint first = points[0];
  const CQX_PathPoint opposite = points[2];
  return first.flags == kPathMoveTo && opposite.flags == kPathLineTo &&
         points[1] == CQX_PathPoint{opposite.x, first.y, kPathLineTo} &&
         points[3] == CQX_PathPoint{first.x, opposite.y, kPathLineTo} &&
         points[4] == CQX_PathPoint{first.x, first.y, kPathLineTo | kPathClose};
}

class PathWriter {
 public:
  PathWriter(CQX_ByteTextBuffer& out, PointF origin, float scale)
      : out_(out),
        origin_(Exact(origin)),
        digits_(std::max(kLeastFractionDigits, kFractionDigitsOnPage + DecimalExponent(scale))) {}

  void Write(Points points) {
    while (!points.empty()) {
      const size_t written = WriteSegment(points);
      previous_ = points[written - 1].Position();
      points = points.subspan(written);
    }
  }

 private:
  static PrecisePoint Exact(PointF point) { return {Decimal(point.x), Decimal(point.y)}; }

  void WriteOffset(PrecisePoint from, PointF to) {
    AppendFixed(out_, Decimal(to.x) - from.x, digits_) << ' ';
    AppendFixed(out_, Decimal(to.y) - from.y, digits_) << ' ';
  }
  void WritePoint(const CQX_PathPoint& point) { WriteOffset(origin_, point.Position()); }

  // Answers the number of points used.
  size_t WriteSegment(Points points) {
    const CQX_PathPoint& point = points.front();
    if (BeginsWithRectangle(points)) {
      WritePoint(point);
      WriteOffset(Exact(point.Position()), points[2].Position());
      out_ << "re ";
      subpath_start_.reset();
      return kRectanglePoints;
    }
    if (point.IsBezier() && previous_ && points.size() >= kCurvePoints) {
      WriteCurve(point, points[1], points[2]);
      return kCurvePoints;
    }
    if (point.IsMove() || !previous_) {
      WritePoint(point);
      out_ << "m ";
      subpath_start_ = point.Position();
    } else if (!point.Closes() || point.Position() != subpath_start_) {
      WritePoint(point);
      out_ << "l ";
    }
    CloseIf(point);
    return 1;
  }

  void WriteCurve(const CQX_PathPoint& first, const CQX_PathPoint& second, const CQX_PathPoint& end) {
    const bool omits_first = first.Position() == previous_;
    const bool omits_second = !omits_first && second.Position() == end.Position();
    if (!omits_first)
      WritePoint(first);
    if (!omits_second)
      WritePoint(second);
    WritePoint(end);
    out_ << (omits_first ? "v " : omits_second ? "y " : "c ");
    CloseIf(end);
  }

  void CloseIf(const CQX_PathPoint& point) {
    if (!point.Closes())
      return;
    out_ << "h ";
    subpath_start_.reset();
  }

  CQX_ByteTextBuffer& out_;
  const PrecisePoint origin_;
  const int digits_;
  std::optional<PointF> previous_;
  std::optional<PointF> subpath_start_;
};

}  // namespace

void WritePath(CQX_ByteTextBuffer& out, const CQX_Path& path, PointF origin, float scale) {
  PathWriter(out, origin, scale).Write(path.GetPoints());
}

}  // namespace content
