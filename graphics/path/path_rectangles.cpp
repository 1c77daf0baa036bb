// Recognising rectangles in a CQX_Path.

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/path/path.h"

namespace {

using Corners = std::array<PointF, 4>;

bool ShareAxis(PointF p, PointF q) {
  return p.x == q.x || p.y == q.y;
}

bool NearlyShareAxis(PointF p, PointF q) {
  return std::fabs(p.x - q.x) < 1 || std::fabs(p.y - q.y) < 1;
}

bool HasDistinctDiagonals(const Corners& c) {
  return c[0] != c[2] && c[1] != c[3];
}

bool IsUpright(const Corners& c) {
  // Opposite corners must differ because equal points share an axis as well: (0,0), (5,0), (0,0),
  // (5,0) would pass all four side tests.
  return HasDistinctDiagonals(c) && ShareAxis(c[0], c[1]) && ShareAxis(c[1], c[2]) && ShareAxis(c[2], c[3]) &&
         ShareAxis(c[3], c[0]);
}

CQX_RectF BoxOf(const Corners& corners) {
  CQX_RectF box(corners[0].x, corners[0].x, corners[0].y, corners[0].y);
  for (const PointF corner : corners)
    box.UpdateRect(corner.x, corner.y);
  return box;
}

// The corners of three lines, or of three lines and a point that returns to the start.
std::optional<Corners> Quadrilateral(std::span<const CQX_PathPoint> p) {
  if (p.size() != 4 && (p.size() != 5 || p[4].Position() != p[0].Position()))
    return std::nullopt;
  if (!p[1].IsLine() || !p[2].IsLine() || !p[3].IsLine())
    return std::nullopt;
  return Corners{p[0].Position(), p[1].Position(), p[2].Position(), p[3].Position()};
}

// Moves the edges in to corners that lie just inside them.
void PullIn(float& low, float& high, float value) {
  if (value <= low || value >= high)
    return;
  // The low edge is tried first. With edges 10 and 20, a value of 10.4 moves the low edge, 19.5
  // moves the high one and 15 moves neither.
  if (value - low < 1)
    low = value;
  else if (high - value < 1)
    high = value;
}

// Follows horizontal and vertical segments and notes where they turn.
class OutlineWalk {
 public:
  explicit OutlineWalk(PointF start) : corners_{start}, at_(start) {}

  // False when the segment cannot belong to a rectangle.
  bool LineTo(PointF to) {
    if (to == at_)
      return true;
    if (!ShareAxis(at_, to))
      return false;
    const int heading = to.x > at_.x ? 0 : to.y > at_.y ? 1 : to.x < at_.x ? 2 : 3;
    // Opposite headings differ by 2, so an odd difference is a quarter turn and an even one means
    // straight on or straight back.
    const bool turns = heading_ && (heading - *heading_) % 2 != 0;
    // Turns one to three fill slots 1 to 3, the fourth replaces the start in slot 0, and later
    // ones are only counted. For the square from (0,0) to (10,10) walked from (5,0), slot 0 ends
    // up as (0,0).
    if (turns) {
      // A walk that began in the middle of an edge finds its first true corner last.
      if (corner_count_ <= corners_.size())
        corners_[corner_count_ % corners_.size()] = at_;
      ++corner_count_;
      last_corner_ = at_;
    } else if (heading_ && PassesBackOverCorner(to)) {
      return false;
    }
    heading_ = heading;
    at_ = to;
    // The start already counts as one corner, so a walk that began on a true corner closes after
    // three turns. Once set, the answer stays.
    closed_ = closed_ || (corner_count_ >= corners_.size() && to == start_);
    return true;
  }

  std::optional<Corners> ClosedCorners() const { return closed_ ? std::optional(corners_) : std::nullopt; }

 private:
  bool PassesBackOverCorner(PointF to) const {
    // The dot product is negative when at_ and `to` lie on opposite sides of the last corner. With
    // that corner at 0, going back from 10 to 4 gives 40 and is allowed; going to -3 gives -30 and
    // is not.
    return (at_.x - last_corner_.x) * (to.x - last_corner_.x) + (at_.y - last_corner_.y) * (to.y - last_corner_.y) < 0;
  }

  Corners corners_;
  PointF at_;
  // at_ must stay declared before this and last_corner_, since both copy its first value.
  const PointF start_ = at_;
  PointF last_corner_ = at_;
  size_t corner_count_ = 1;
  std::optional<int> heading_;
  bool closed_ = false;
};

}  // namespace

bool CQX_Path::IsRect() const {
  const std::optional<Corners> corners = Quadrilateral(GetPoints());
  // Four points need the closing flag; with five, Quadrilateral has checked that the last one
  // returns to the start.
  return corners && IsUpright(*corners) && (count_ == 5 || points_[3].Closes());
}

std::optional<CQX_RectF> CQX_Path::IsRectWithMatrix(const CQX_AffineMatrix* matrix, bool tolerant) const {
  std::optional<Corners> corners = Quadrilateral(GetPoints());
  if (!corners)
    return std::nullopt;
  Corners& c = *corners;
  if (!matrix)
    return IsRect() ? std::optional(BoxOf(c)) : std::nullopt;
  if (!HasDistinctDiagonals(c) || !(count_ == 4 ? ShareAxis(c[3], c[0]) : points_[4].IsLine()))
    return std::nullopt;
  for (PointF& corner : c)
    corner = matrix->Transform(corner);
  for (size_t i = 0; i < c.size(); ++i) {
    if (!(tolerant ? NearlyShareAxis : ShareAxis)(c[i], c[(i + 1) % c.size()]))
      return std::nullopt;
  }
  CQX_RectF box = BoxOf(c);
  // Only the longer dimension is pulled in. In a wide box, corners at x 0, 100, 99.6 and 0.3 leave
  // edges at 0.3 and 99.6.
  const bool wide = box.Width() > box.Height();
  for (size_t i = 0; tolerant && i < c.size(); ++i)
    wide ? PullIn(box.left, box.right, c[i].x) : PullIn(box.bottom, box.top, c[i].y);
  return box;
}

std::optional<CQX_RectF> CQX_Path::IsAxisAlignedRect(const CQX_AffineMatrix* matrix) const {
  if (count_ < 4)
    return std::nullopt;
  const auto place = [&](int i) { return matrix ? matrix->Transform(points_[i].Position()) : points_[i].Position(); };
  OutlineWalk walk(place(0));
  for (int i = 1; i < count_; ++i) {
    if (!points_[i].IsLine() || !walk.LineTo(place(i)))
      return std::nullopt;
  }
  const std::optional<Corners> corners = walk.ClosedCorners();
  if (!corners || !IsUpright(*corners))
    return std::nullopt;
  const CQX_RectF box = BoxOf(*corners);
  // The walk accepts more than four turns but records just four corners, so each point is checked
  // against the outline as well. In a box from 0 to 10 on both axes, (5,5) is refused.
  for (int i = 0; i < count_; ++i) {
    const auto [x, y] = place(i);
    if (!box.Contains(x, y) || (x != box.left && x != box.right && y != box.bottom && y != box.top))
      return std::nullopt;
  }
  return box;
}
