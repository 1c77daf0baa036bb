#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/geometry/affine_matrix.h"

// The flags of a path point: a type, and kPathClose on the last point of a closed figure. A cubic segment is three
// kPathBezierTo points: two control points and the end.
inline constexpr uint32_t kPathClose = 1;
inline constexpr uint32_t kPathLineTo = 2;
inline constexpr uint32_t kPathBezierTo = 4;
inline constexpr uint32_t kPathMoveTo = 6;
inline constexpr uint32_t kPathTypeMask = 6;

struct CQX_PathPoint {
  bool operator==(const CQX_PathPoint&) const = default;

  PointF Position() const { return {x, y}; }
  bool IsMove() const { return (flags & kPathTypeMask) == kPathMoveTo; }
  bool IsLine() const { return (flags & kPathTypeMask) == kPathLineTo; }
  bool IsBezier() const { return (flags & kPathTypeMask) == kPathBezierTo; }
  bool Closes() const { return flags & kPathClose; }

  float x = 0;
  float y = 0;
  uint32_t flags = 0;
};

// The geometry of a fill, a stroke or a clip. Any sequence of points is safe to use, well-formed or not. Operations
// that grow the path answer false when memory fails; a copy that cannot be allocated is empty. A null matrix is the
// identity. The points lie on the core heap, or in room that the path's owner lends it in its own block; a page holds
// many small paths, so a path keeps no more than where they are and how many. Lent room stays with its path: a move
// from such a path copies the points (and gives an empty path when memory fails), and one that grows leaves the room.
class CQX_Path {
 public:
  CQX_Path() = default;
  CQX_Path(const CQX_Path& source);
  CQX_Path(CQX_Path&& source) noexcept;
  // Copy() is the assignment that can fail.
  CQX_Path& operator=(CQX_Path&& source) noexcept;
  ~CQX_Path();

  int GetPointCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  std::span<const CQX_PathPoint> GetPoints() const { return {points_, static_cast<size_t>(count_)}; }
  std::span<CQX_PathPoint> GetPoints() { return {points_, static_cast<size_t>(count_)}; }

  // Takes `room`, which must outlive the path, for its points; only for an empty path that has no block of its own.
  void LendRoom(std::span<CQX_PathPoint> room);
  [[nodiscard]] bool Reserve(int capacity);
  // New points are zero. SetPointCount may drop the old ones when the path grows.
  [[nodiscard]] bool AddPointCount(int count);
  [[nodiscard]] bool SetPointCount(int count);
  void TrimPoints(int count);
  // Does nothing outside the path.
  void SetPoint(int index, float x, float y, uint32_t flags);

  [[nodiscard]] bool Copy(const CQX_Path& source);
  [[nodiscard]] bool Append(const CQX_Path& source, const CQX_AffineMatrix* matrix = nullptr);
  // `points` may not be this path's own.
  [[nodiscard]] bool AppendPoints(std::span<const CQX_PathPoint> points);
  [[nodiscard]] bool AppendPoint(float x, float y, uint32_t flags);
  [[nodiscard]] bool AppendLine(PointF from, PointF to);
  [[nodiscard]] bool AppendRect(float left, float bottom, float right, float top);
  void Transform(const CQX_AffineMatrix* matrix);

  // Tight around curves; all zero for an empty path.
  CQX_RectF GetBoundingBox() const;
  // A generous box around the stroke; inverted (FLT_MAX to -FLT_MAX) for an empty path.
  CQX_RectF GetBoundingBoxWithStroke(float line_width, float miter_limit) const;

  // Whether the path is one closed, upright rectangle of four or five points.
  bool IsRect() const;
  // The rectangle that four or five points form after the matrix. `tolerant` lets edges lean by less than one unit.
  std::optional<CQX_RectF> IsRectWithMatrix(const CQX_AffineMatrix* matrix, bool tolerant = false) const;
  // The same for a rectangle whose edges may be drawn in pieces.
  std::optional<CQX_RectF> IsAxisAlignedRect(const CQX_AffineMatrix* matrix) const;
  // The two-point path that covers the same, when all points lie on one line.
  std::optional<CQX_Path> GetSingleLine() const;

  struct ZeroArea;
  // The parts that enclose no area, if any. With `adjust`, a line drawn there and back is moved to pixel centres after
  // `matrix`, which then becomes the identity.
  std::optional<ZeroArea> GetZeroAreaPath(CQX_AffineMatrix* matrix = nullptr, bool adjust = false) const;
  // False for the control points of a curve.
  bool IsBezierEnd(int index) const;

 private:
  CQX_PathPoint* points_ = nullptr;
  int count_ = 0;
  uint32_t capacity_ : 31 = 0;
  // The points lie in lent room, which the path does not free.
  uint32_t lent_ : 1 = 0;
};

struct CQX_Path::ZeroArea {
  CQX_Path path;
  bool thin = false;
};

// The centre of the pixel that truncating the coordinates finds.
PointF SnapToPixelCenter(PointF point);
