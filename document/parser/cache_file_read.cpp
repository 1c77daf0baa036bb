#include "document/parser/cache_file_read.h"

#include <algorithm>

namespace {

constexpr uint64_t kMinCapacity = 4;

}  // namespace

ReleasePtr<IQX_FileRead> CQX_CacheFileRead::Create(IQX_FileRead& file, uint64_t capacity) {
  const auto file_size = static_cast<uint64_t>(file.GetSize());
  capacity = std::max(std::min(file_size, capacity), kMinCapacity);
  std::unique_ptr<IQX_BytesCache> cache = CQX_ContinuousBytesCache::Create(capacity);
  if (!cache)
    return nullptr;
  if (file_size <= capacity)
    cache->LoadFromFile(&file, 0, file_size);
  return ReleasePtr<IQX_FileRead>(QxTryMakeUnique<CQX_CacheFileRead>(file, std::move(cache)).release());
}

// A window changes what every offset means.
bool CQX_CacheFileRead::SetWindow(int64_t offset, int64_t size) {
  const CQX_MutexGuard lock(*this);
  cache_->Clear();
  return file_.SetWindow(offset, size);
}

void CQX_CacheFileRead::ClearWindow() {
  const CQX_MutexGuard lock(*this);
  cache_->Clear();
  file_.ClearWindow();
}

size_t CQX_CacheFileRead::ReadBlock(void* buffer, size_t size) {
  const int64_t position = GetPosition();
  size = std::min<uint64_t>(size, std::max<int64_t>(GetSize() - position, 0));
  if (!ReadBlock(buffer, position, size))
    return 0;
  SetPosition(position + static_cast<int64_t>(size));
  return size;
}

bool CQX_CacheFileRead::ReadBlock(void* buffer, int64_t offset, size_t size) {
  if (!RangeFits(offset, size, INT64_MAX))
    return false;
  const CQX_MutexGuard lock(*this);
  auto* const destination = static_cast<uint8_t*>(buffer);
  const ByteRange request = {offset, static_cast<int64_t>(size)};
  const ByteRange cached = cache_->CopyCached(destination, request);
  if (cached.size == 0)
    return Fetch(destination, offset, request.size);
  const int64_t head = cached.offset - offset;
  const int64_t tail = head + cached.size;
  return Fetch(destination, offset, head) && Fetch(destination + tail, offset + tail, request.size - tail);
}

bool CQX_CacheFileRead::Fetch(uint8_t* destination, int64_t offset, int64_t size) {
  if (size == 0)
    return true;
  if (!file_.ReadBlock(destination, offset, size))
    return false;
  cache_->AddBytes(destination, offset, size);
  return true;
}
