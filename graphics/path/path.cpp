/*
 * Stores path points in one growing array, which is either a heap block that the path frees or
 * lent room that it does not. The appending methods go through AddPointCount, which checks the
 * total, grows through Reserve and zeroes the new points before they are overwritten. When growth
 * fails, the old points and count stay as they were.
 */
#include "graphics/path/path.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/memory/checked_integer.h"
#include "core/memory/memory.h"

CQX_Path::CQX_Path(const CQX_Path& source) {
  // A failed copy leaves the count at 0, so the new path is empty.
  static_cast<void>(Copy(source));
}

CQX_Path::CQX_Path(CQX_Path&& source) noexcept {
  *this = std::move(source);
}

CQX_Path& CQX_Path::operator=(CQX_Path&& source) noexcept {
  if (&source == this)
    return *this;
  // Lent room cannot change hands, so the points are copied and the source keeps its own.
  if (source.lent_) {
    if (!Copy(source))
      count_ = 0;
    return *this;
  }
  if (lent_) {
    // The room stays unused with its owner.
    points_ = std::exchange(source.points_, nullptr);
    count_ = std::exchange(source.count_, 0);
    capacity_ = source.capacity_;
    source.capacity_ = 0;
    lent_ = false;
    return *this;
  }
  // The old block passes to the source, whose destructor frees it.
  std::swap(points_, source.points_);
  std::swap(count_, source.count_);
  // Swapped by hand because a bit-field cannot bind to the references that std::swap takes.
  const uint32_t capacity = capacity_;
  capacity_ = source.capacity_;
  source.capacity_ = capacity;
  return *this;
}

CQX_Path::~CQX_Path() {
  if (!lent_)
    QxMemFree(points_);
}

void CQX_Path::LendRoom(std::span<CQX_PathPoint> room) {
  if (points_ || room.size() > INT_MAX)
    return;
  points_ = room.data();
  capacity_ = static_cast<uint32_t>(room.size());
  lent_ = true;
}

bool CQX_Path::Reserve(int capacity) {
  if (capacity <= static_cast<int>(capacity_))
    return true;
  auto* grown = static_cast<CQX_PathPoint*>(QxMemAllocArray(capacity * sizeof(CQX_PathPoint), 1));
  if (!grown)
    return false;
  // The points are copied before the old block is freed; lent room is simply left behind.
  std::copy_n(points_, count_, grown);
  CQX_PathPoint* const old = std::exchange(points_, grown);
  if (!lent_)
    QxMemFree(old);
  lent_ = false;
  capacity_ = static_cast<uint32_t>(capacity);
  return true;
}

bool CQX_Path::AddPointCount(int count) {
  const CQX_CheckedInt32 total = CQX_CheckedInt32(count_) + count;
  if (count < 0 || !total.IsValid())
    return false;
  // Growing by half keeps appending linear; a path that is sized once takes no more than it needs.
  const int capacity = static_cast<int>(capacity_);
  // With 8 points in a capacity of 8, adding one reserves 12. An overflow gives 0 here, and the
  // exact total is used instead.
  const int roomy = (CQX_CheckedInt32(capacity) + capacity / 2).ValueOr(0);
  if (total.Value() > capacity && !Reserve(std::max(total.Value(), roomy)))
    return false;
  std::fill_n(points_ + count_, count, CQX_PathPoint());
  count_ = total.Value();
  return true;
}

bool CQX_Path::SetPointCount(int count) {
  // Forgetting the old points spares Reserve from copying them.
  if (count > static_cast<int>(capacity_))
    count_ = 0;
  TrimPoints(count);
  // After a cut from 5 points to 3 this adds none. A negative count empties the path and answers
  // false.
  return AddPointCount(count - count_);
}

void CQX_Path::TrimPoints(int count) {
  count_ = std::clamp(count, 0, count_);
}

void CQX_Path::SetPoint(int index, float x, float y, uint32_t flags) {
  if (index >= 0 && index < count_)
    points_[index] = {x, y, flags};
}

bool CQX_Path::Copy(const CQX_Path& source) {
  if (&source == this)
    return true;
  count_ = 0;
  return Append(source);
}

bool CQX_Path::Append(const CQX_Path& source, const CQX_AffineMatrix* matrix) {
  const int start = count_;
  const int added = source.count_;
  if (!AddPointCount(added))
    return false;
  // Appending a path to itself works: `added` was read before the growth, and source.points_ is
  // read after it, so it names the new block.
  std::copy_n(source.points_, added, points_ + start);
  for (int i = start; matrix && i < count_; ++i)
    matrix->TransformPoint(points_[i].x, points_[i].y);
  return true;
}

bool CQX_Path::AppendPoints(std::span<const CQX_PathPoint> points) {
  const int start = count_;
  // A size that does not fit an int becomes -1, which AddPointCount refuses.
  if (!AddPointCount(CQX_CheckedInt32(points.size()).ValueOr(-1)))
    return false;
  std::ranges::copy(points, points_ + start);
  return true;
}

bool CQX_Path::AppendPoint(float x, float y, uint32_t flags) {
  const CQX_PathPoint point[] = {{x, y, flags}};
  return AppendPoints(point);
}

bool CQX_Path::AppendLine(PointF from, PointF to) {
  const CQX_PathPoint line[] = {{from.x, from.y, kPathMoveTo}, {to.x, to.y, kPathLineTo}};
  return AppendPoints(line);
}

bool CQX_Path::AppendRect(float left, float bottom, float right, float top) {
  // The fifth point repeats the first and carries the close flag.
  const CQX_PathPoint corners[] = {{left, bottom, kPathMoveTo},
                                   {left, top, kPathLineTo},
                                   {right, top, kPathLineTo},
                                   {right, bottom, kPathLineTo},
                                   {left, bottom, kPathLineTo | kPathClose}};
  return AppendPoints(corners);
}

void CQX_Path::Transform(const CQX_AffineMatrix* matrix) {
  for (int i = 0; matrix && i < count_; ++i)
    matrix->TransformPoint(points_[i].x, points_[i].y);
}
