#include "core/io/bytes_cache.h"

#include <algorithm>
#include <limits>

namespace {

bool IsFileRange(int64_t offset, CheckedInt64 size) {
  return RangeFits(offset, size, std::numeric_limits<int64_t>::max());
}

}  // namespace

std::unique_ptr<CQX_ContinuousBytesCache> CQX_ContinuousBytesCache::Create(size_t capacity) {
  std::unique_ptr<CQX_ContinuousBytesCache> cache(new (std::nothrow) CQX_ContinuousBytesCache);
  if (!cache || capacity == 0 || !cache->buffer_.AllocateUninitialized(capacity))
    return nullptr;
  return cache;
}

void CQX_ContinuousBytesCache::LoadFromFile(IQX_FileRead* file, int64_t offset, size_t size) {
  if (!file)
    return;
  Clear();
  const size_t count = std::min(size, buffer_.size());
  if (!IsFileRange(offset, count) || !file->ReadBlock(buffer_.data(), offset, count))
    return;
  start_ = offset;
  length_ = count;
}

ByteRange CQX_ContinuousBytesCache::CopyCached(void* destination, const ByteRange& request) const {
  const int64_t begin = std::max(request.offset, start_);
  const int64_t end = IsFileRange(request.offset, request.size) ? std::min(request.offset + request.size, End()) : 0;
  if (begin >= end)
    return {request.offset, 0};
  QxMemCopy(static_cast<uint8_t*>(destination) + (begin - request.offset), &buffer_[begin - start_], end - begin);
  return {begin, end - begin};
}

void CQX_ContinuousBytesCache::AddBytes(const uint8_t* data, int64_t offset, size_t size) {
  if (!data || size == 0 || !IsFileRange(offset, size))
    return;
  const int64_t end = offset + static_cast<int64_t>(size);
  const size_t added = std::min(size, buffer_.size());
  const size_t kept = offset == End() || end == start_ ? std::min(length_, buffer_.size() - added) : 0;
  uint8_t* const window = buffer_.data();
  if (kept > 0 && end == start_) {
    QxMemCopy(window + added, window, kept);
    QxMemCopy(window, data, added);
    start_ = offset;
  } else {
    if (kept < length_)
      QxMemCopy(window, window + (length_ - kept), kept);
    QxMemCopy(window + kept, data + (size - added), added);
    start_ = end - static_cast<int64_t>(kept + added);
  }
  length_ = kept + added;
}

void CQX_ContinuousBytesCache::Clear() {
  start_ = 0;
  length_ = 0;
}
