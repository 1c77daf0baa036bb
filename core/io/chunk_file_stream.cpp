#include "core/io/chunk_file_stream.h"

#include <algorithm>
#include <utility>

#include "core/memory/checked_integer.h"

int64_t CQX_ChunkStore::TakeChunk() {
  if (returned_.empty())
    return std::exchange(next_offset_, next_offset_ + static_cast<int64_t>(chunk_size_));
  const int64_t chunk = returned_[first_returned_++];
  // Dropping the taken ones in batches keeps a take cheap.
  if (first_returned_ * 2 >= returned_.GetSize())
    returned_.RemoveAt(0, std::exchange(first_returned_, 0));
  return chunk;
}

void CQX_ChunkStore::ReturnChunk(int64_t chunk) {
  // A chunk that cannot be listed is merely not reused.
  static_cast<void>(returned_.Add(chunk));
}

CQX_ChunkFileStream::CQX_ChunkFileStream(const std::shared_ptr<CQX_ChunkStore>& store)
    : store_(store), backing_(store->GetBackingStream()), chunk_size_(store->GetChunkSize()) {}

CQX_ChunkFileStream::~CQX_ChunkFileStream() {
  if (const std::shared_ptr<CQX_ChunkStore> store = store_.lock()) {
    for (const int64_t chunk : chunks_)
      store->ReturnChunk(chunk);
  }
}

int64_t CQX_ChunkFileStream::SetPosition(int64_t position) {
  return position_ = std::clamp<int64_t>(position, 0, size_);
}

bool CQX_ChunkFileStream::ReadBlock(void* buffer, int64_t offset, size_t size) {
  return size != 0 && ReadAt(buffer, offset, size) == size;
}

bool CQX_ChunkFileStream::WriteBlock(const void* data, int64_t offset, size_t size) {
  const CheckedInt64 end = CheckedInt64(offset) + size;
  if (!data || offset < 0 || size == 0 || !end.IsValid() || !EnsureChunksFor(end.Value()) || !FillWithZerosTo(offset))
    return false;
  position_ = offset;
  return WriteAtPosition(static_cast<const uint8_t*>(data), size);
}

CQX_ChunkFileStream::Extent CQX_ChunkFileStream::ExtentAtPosition(size_t max_size) const {
  const size_t in_chunk = position_ % chunk_size_;
  const int64_t chunk = chunks_[static_cast<int>(position_ / chunk_size_)];
  return {chunk + static_cast<int64_t>(in_chunk), std::min(chunk_size_ - in_chunk, max_size)};
}

bool CQX_ChunkFileStream::EnsureChunksFor(int64_t size) {
  const int old_count = chunks_.GetSize();
  const int count = CQX_CheckedInt32((size - 1) / chunk_size_ + 1).ValueOr(-1);
  if (count >= 0 && count <= old_count)
    return true;
  const std::shared_ptr<CQX_ChunkStore> store = store_.lock();
  if (!store || !chunks_.SetSize(count))
    return false;
  std::generate(chunks_.begin() + old_count, chunks_.end(), [&] { return store->TakeChunk(); });
  return true;
}

size_t CQX_ChunkFileStream::ReadAt(void* buffer, int64_t offset, size_t size) {
  if (!buffer || offset < 0 || offset >= size_ || size == 0)
    return 0;
  size = std::min(size, static_cast<size_t>(size_ - offset));
  position_ = offset;
  size_t done = 0;
  while (done < size) {
    const Extent extent = ExtentAtPosition(size - done);
    if (!backing_->ReadBlock(static_cast<uint8_t*>(buffer) + done, extent.backing_offset, extent.size))
      break;
    done += extent.size;
    position_ += static_cast<int64_t>(extent.size);
  }
  return done;
}

bool CQX_ChunkFileStream::WriteAtPosition(const uint8_t* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const Extent extent = ExtentAtPosition(size - done);
    if (!backing_->WriteBlock(data + done, extent.backing_offset, extent.size))
      return false;
    done += extent.size;
    position_ += static_cast<int64_t>(extent.size);
    size_ = std::max(size_, position_);
  }
  return true;
}

// A reused chunk still holds the bytes of the stream that had it before.
bool CQX_ChunkFileStream::FillWithZerosTo(int64_t offset) {
  static constexpr uint8_t kZeros[4096] = {};
  while (size_ < offset) {
    position_ = size_;
    if (!WriteAtPosition(kZeros, std::min<size_t>(sizeof kZeros, offset - size_)))
      return false;
  }
  return true;
}

ReleasePtr<CQX_ChunkFileStream> QxCreateChunkFileStream(const std::shared_ptr<CQX_ChunkStore>& store) {
  if (!store || !store->GetBackingStream() || store->GetChunkSize() == 0)
    return nullptr;
  return ReleasePtr<CQX_ChunkFileStream>(new (std::nothrow) CQX_ChunkFileStream(store));
}
