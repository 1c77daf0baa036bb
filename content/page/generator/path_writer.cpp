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

// A rectangle that a segment goes on from without a move of its own. mutool compares that segment with the path's last
// move instead of the rectangle's start, where it draws it from: a line to the move's point is dropped, one level with
// it is drawn level with the start, a curve that leaves from it leaves from the start. A lone move to the start before
// the rectangle, which both viewers replace by it, makes the two the same; a move after it would part the segment from
// the rectangle, where mutool joins them.
bool ContinuesFromRectangle(Points points) {
  return points.size() > kRectanglePoints && !points[kRectanglePoints].IsMove();
}

class PathWriter {
 public:
  PathWriter(CQX_ByteTextBuffer& out, PointF origin, float scale, VUZE_GraphicsObject::DrawnBy drawn_by)
      : out_(out),
        drawn_by_(drawn_by),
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

  // The operator and the space after it. poppler skips an operator whose last operand is a name, and mutool takes
  // the numbers before it.
  void WriteOperator(CQX_ByteStringView spaced_name) {
    if (drawn_by_ == VUZE_GraphicsObject::DrawnBy::Mutool)
      out_ << "/P ";
    out_ << spaced_name;
  }

  // Answers the number of points used.
  size_t WriteSegment(Points points) {
    const CQX_PathPoint& point = points.front();
    if (BeginsWithRectangle(points)) {
      if (ContinuesFromRectangle(points)) {
        WritePoint(point);
        WriteOperator("m ");
      }
      WritePoint(point);
      WriteOffset(Exact(point.Position()), points[2].Position());
      WriteOperator("re ");
      // What goes on from it without a move starts there, and closes back there.
      subpath_start_ = point.Position();
      return kRectanglePoints;
    }
    if (point.IsBezier() && previous_ && points.size() >= kCurvePoints) {
      WriteCurve(point, points[1], points[2]);
      return kCurvePoints;
    }
    if (point.IsMove() || !previous_) {
      WritePoint(point);
      WriteOperator("m ");
      subpath_start_ = point.Position();
    } else if (!point.Closes() || point.Position() != subpath_start_) {
      WritePoint(point);
      WriteOperator("l ");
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
    WriteOperator(omits_first ? "v " : omits_second ? "y " : "c ");
    CloseIf(end);
  }

  void CloseIf(const CQX_PathPoint& point) {
    if (!point.Closes())
      return;
    out_ << "h ";
    subpath_start_.reset();
  }

  CQX_ByteTextBuffer& out_;
  const VUZE_GraphicsObject::DrawnBy drawn_by_;
  const PrecisePoint origin_;
  const int digits_;
  std::optional<PointF> previous_;
  std::optional<PointF> subpath_start_;
};

// Both readings of a path built by the same operators, each operator given mutool's operands and then poppler's: mutool
// takes the first numbers and poppler the last. Curves are written whole, as each reading's current point may differ.
class TwoReadingsWriter {
 public:
  TwoReadingsWriter(CQX_ByteTextBuffer& out, float scale)
      : out_(out), digits_(std::max(kLeastFractionDigits, kFractionDigitsOnPage + DecimalExponent(scale))) {}

  bool Write(Points poppler, Points mutool) {
    if (poppler.size() != mutool.size())
      return false;
    for (size_t i = 0; i < poppler.size();) {
      const size_t written = WriteSegment(poppler.subspan(i), mutool.subspan(i), i == 0);
      if (!written)
        return false;
      i += written;
    }
    return true;
  }

 private:
  void WriteNumber(double value) { AppendFixed(out_, value, digits_) << ' '; }
  void WritePoint(const CQX_PathPoint& point) {
    WriteNumber(Decimal(point.x));
    WriteNumber(Decimal(point.y));
  }
  void WriteRectangle(Points points) {
    WritePoint(points[0]);
    WriteNumber(Decimal(points[2].x) - Decimal(points[0].x));
    WriteNumber(Decimal(points[2].y) - Decimal(points[0].y));
  }

  // Answers the number of points used, or 0 where the readings are built otherwise.
  size_t WriteSegment(Points poppler, Points mutool, bool first) {
    const CQX_PathPoint& point = poppler.front();
    if (point.flags != mutool.front().flags)
      return 0;
    const bool rectangle = BeginsWithRectangle(poppler);
    if (rectangle != BeginsWithRectangle(mutool))
      return 0;
    if (rectangle) {
      if (ContinuesFromRectangle(poppler) && ContinuesFromRectangle(mutool)) {
        WritePoint(mutool.front());
        WritePoint(point);
        out_ << "m ";
      }
      WriteRectangle(mutool);
      WriteRectangle(poppler);
      out_ << "re ";
      return kRectanglePoints;
    }
    if (point.IsBezier() && !first) {
      if (poppler.size() < kCurvePoints || poppler[1].flags != mutool[1].flags || poppler[2].flags != mutool[2].flags)
        return 0;
      for (const Points reading : {mutool, poppler}) {
        for (size_t i = 0; i < kCurvePoints; ++i)
          WritePoint(reading[i]);
      }
      out_ << "c ";
      return CloseIf(poppler[2]) + kCurvePoints;
    }
    WritePoint(mutool.front());
    WritePoint(point);
    out_ << (point.IsMove() || first ? "m " : "l ");
    return CloseIf(point) + 1;
  }

  size_t CloseIf(const CQX_PathPoint& point) {
    if (point.Closes())
      out_ << "h ";
    return 0;
  }

  CQX_ByteTextBuffer& out_;
  const int digits_;
};

}  // namespace

bool WriteTwoReadings(CQX_ByteTextBuffer& out, const CQX_Path& poppler, const CQX_Path& mutool, float scale) {
  CQX_ByteTextBuffer written;
  if (!TwoReadingsWriter(written, scale).Write(poppler.GetPoints(), mutool.GetPoints()))
    return false;
  out << written.GetByteStringView();
  return true;
}

void WritePath(CQX_ByteTextBuffer& out, const CQX_Path& path, PointF origin, float scale,
               VUZE_GraphicsObject::DrawnBy drawn_by) {
  PathWriter(out, origin, scale, drawn_by).Write(path.GetPoints());
}

}  // namespace content
