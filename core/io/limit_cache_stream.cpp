/*
 * Keeps two numbers side by side: the size of all that was written, and how many leading bytes the
 * buffer holds. Writes raise the first and may cut the second; reads go by the second, so a byte
 * that was counted but not kept cannot be read.
 */
#include "core/io/limit_cache_stream.h"

#include <algorithm>

CQX_LimitCacheStream::CQX_LimitCacheStream(size_t expected_size, size_t limit, size_t extra) {
  // With 100 bytes expected, 20 extra and a limit of 128 the buffer has 120 bytes; with a limit of
  // 110 there is none.
  const CheckedSize capacity = CheckedSize(expected_size) + extra;
  // Without memory the stream only counts.
  if (expected_size > 0 && capacity.Value() <= limit)
    static_cast<void>(buffer_.AllocateUninitialized(capacity));
}

int64_t CQX_LimitCacheStream::SetPosition(int64_t position) {
  if (buffer_.empty())
    return size_;
  return position < 0 ? kInvalidStreamPosition : position_ = position;
}

size_t CQX_LimitCacheStream::ReadBlock(void* buffer, size_t size) {
  // A position past the held bytes gives a negative difference, which is raised to 0 before it
  // becomes unsigned.
  const size_t count = std::min<size_t>(size, std::max<int64_t>(stored_ - position_, 0));
  if (!ReadBlock(buffer, position_, count))
    return 0;
  position_ += static_cast<int64_t>(count);
  return count;
}

bool CQX_LimitCacheStream::ReadBlock(void* buffer, int64_t offset, size_t size) {
  if (buffer_.empty() || !RangeFits(offset, size, stored_))
    return false;
  QxMemMove(buffer, buffer_.data() + offset, size);
  return true;
}

bool CQX_LimitCacheStream::WriteBlock(const void* data, int64_t offset, size_t size) {
  const CheckedInt64 new_size = CheckedInt64(size_) + size;
  if (offset < 0 || offset > size_ || !new_size.IsValid())
    return false;
  if (size == 0)
    return true;
  if (data && stored_ == size_ && RangeFits(size_, size, buffer_.size())) {
    uint8_t* place = buffer_.data() + offset;
    QxMemCopy(place + size, place, size_ - offset);
    QxMemCopy(place, data, size);
    stored_ = new_size.Value();
  } else {
    // Only the bytes before the insertion point still count as held. With 10 bytes held in a
    // buffer of 12, writing 5 at offset 4 leaves 4 held out of 15 counted. From then on the two
    // numbers differ, so no later write is kept.
    stored_ = std::min(stored_, offset);
  }
  size_ = new_size.Value();
  return true;
}
