#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/containers/typed_array.h"
#include "core/io/stream.h"

// Shares one backing stream among many chunk streams, in chunks that are reused once their stream is gone. A store
// and its streams belong to one thread at a time.
class CQX_ChunkStore : public CQX_Object {
 public:
  CQX_ChunkStore(ReleasePtr<IQX_FileStream> backing, size_t chunk_size)
      : backing_(std::move(backing)), chunk_size_(chunk_size) {}

  const std::shared_ptr<IQX_FileStream>& GetBackingStream() const { return backing_; }
  size_t GetChunkSize() const { return chunk_size_; }

  // A chunk is known by its offset in the backing stream. Those returned are taken again first, oldest first.
  int64_t TakeChunk();
  void ReturnChunk(int64_t chunk);

 private:
  std::shared_ptr<IQX_FileStream> backing_;
  size_t chunk_size_;
  int64_t next_offset_ = 0;
  TypedArray<int64_t> returned_;
  int first_returned_ = 0;
};

class IQX_ChunkFileStream : public IQX_FileStream {};

// A stream with one owner whose bytes lie in a store's chunks. Once the store is gone it can be read but cannot grow.
class CQX_ChunkFileStream final : public IQX_ChunkFileStream, public CQX_Object {
 public:
  using IQX_FileStream::WriteBlock;

  explicit CQX_ChunkFileStream(const std::shared_ptr<CQX_ChunkStore>& store);
  ~CQX_ChunkFileStream() override;
  CQX_ChunkFileStream(const CQX_ChunkFileStream&) = delete;
  CQX_ChunkFileStream& operator=(const CQX_ChunkFileStream&) = delete;

  void Release() override { delete this; }
  bool IsEOF() override { return position_ >= size_; }
  int64_t GetPosition() override { return position_; }
  // Clamps the position to the data.
  int64_t SetPosition(int64_t position) override;
  int64_t GetSize() override { return size_; }
  size_t ReadBlock(void* buffer, size_t size) override { return ReadAt(buffer, position_, size); }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override;
  bool WriteBlock(const void* data, int64_t offset, size_t size) override;
  bool Flush() override { return backing_->Flush(); }

 private:
  struct Extent {
    int64_t backing_offset;
    size_t size;
  };

  Extent ExtentAtPosition(size_t max_size) const;
  bool EnsureChunksFor(int64_t size);
  size_t ReadAt(void* buffer, int64_t offset, size_t size);
  bool WriteAtPosition(const uint8_t* data, size_t size);
  bool FillWithZerosTo(int64_t offset);

  std::weak_ptr<CQX_ChunkStore> store_;
  std::shared_ptr<IQX_FileStream> backing_;
  size_t chunk_size_;
  TypedArray<int64_t> chunks_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

// Null without a store, or for one without a backing stream or a chunk size.
ReleasePtr<CQX_ChunkFileStream> QxCreateChunkFileStream(const std::shared_ptr<CQX_ChunkStore>& store);
