/*
 * Holds a stream's bytes in memory, either in one block that is reallocated as it grows or in a
 * list of equal chunks that stay where they are. WindowedStream does the locking and range checks
 * and then calls the storage methods, which grow the memory first and copy afterwards.
 * ForEachPiece hides the difference between the two layouts from the copying code. A stream can
 * change from one block to chunks, through DropBlocks, but never back.
 */
#include "core/io/memory_stream.h"

#include <algorithm>

#include "core/containers/typed_array.h"
#include "core/io/windowed_stream.h"

namespace {

constexpr size_t kDefaultBlockSize = 0x10000;
constexpr size_t kMinBlockSize = 4096;

class CQX_MemoryStream final : public WindowedStream<CQX_MemoryStream, IQX_MemoryStream> {
 public:
  static constexpr bool kAcceptsEmptyBlocks = false;

  CQX_MemoryStream(bool single, IQX_Allocator* allocator)
      : WindowedStream(allocator), is_single_(single), chunks_(allocator) {}

  ~CQX_MemoryStream() override {
    if (owns_block_)
      QxFreeWithAllocator(block_, GetAllocator());
    FreeChunksFrom(0);
  }

  bool IsSingleBlock() override {
    const CQX_MutexGuard guard(*this);
    return is_single_;
  }

  void SetSizeHint(size_t initial, size_t grow) override {
    const CQX_MutexGuard guard(*this);
    // Offsets are turned into chunk numbers by dividing by the block size, so it must not change
    // once a chunk exists.
    if (!chunks_.empty())
      return;
    // A failure here is ignored: the stream just has no block yet, and the first write tries
    // again.
    if (is_single_ && !block_)
      ResizeBlock(std::max(initial, kMinBlockSize));
    block_size_ = std::max(grow, kMinBlockSize);
  }

  // Null while nothing is allocated. In a single-block stream a later write may move the block,
  // which makes this pointer stale.
  uint8_t* GetFirstBlock() override {
    const CQX_MutexGuard guard(*this);
    return chunks_.empty() ? block_ : chunks_[0];
  }

  void AdoptBlock(uint8_t* data, size_t size, bool take_over) override {
    const CQX_MutexGuard guard(*this);
    if (!is_single_)
      return;
    // The old pointer is overwritten without being freed, so a caller who did not fetch it
    // beforehand loses it.
    block_ = data;
    size_ = block_capacity_ = data ? size : 0;
    owns_block_ = take_over;
    Rewind();
  }

  void DropBlocks() override {
    const CQX_MutexGuard guard(*this);
    // This must come before the flag is cleared, since AdoptBlock does nothing on a stream of
    // chunks. It takes the lock a second time on the same thread, so the mutex has to be
    // recursive.
    AdoptBlock(nullptr, 0, true);
    is_single_ = false;
  }

 private:
  int64_t StorageSize() const override { return static_cast<int64_t>(size_); }

  size_t ReadStorage(void* buffer, int64_t offset, size_t size) override {
    auto* out = static_cast<uint8_t*>(buffer);
    ForEachPiece(offset, size, [&](uint8_t* piece, size_t count, size_t done) { QxMemCopy(out + done, piece, count); });
    return size;
  }

  bool WriteStorage(const void* data, int64_t offset, size_t size) override {
    const auto start = static_cast<size_t>(offset);
    // Growth comes before any change to the contents, so a failed write leaves the bytes and the
    // size as they were.
    if (!(is_single_ ? GrowBlock(start + size) : GrowChunks(start + size)))
      return false;
    // A write past the end leaves a gap of uninitialized memory, which is zeroed here. With a size
    // of 10, writing 5 bytes at 20 clears bytes 10 to 19 and makes the size 25.
    if (start > size_)
      ForEachPiece(size_, start - size_, [](uint8_t* piece, size_t count, size_t) { QxMemSet(piece, 0, count); });
    const auto* in = static_cast<const uint8_t*>(data);
    ForEachPiece(start, size, [&](uint8_t* piece, size_t count, size_t done) { QxMemCopy(piece, in + done, count); });
    size_ = std::max(size_, start + size);
    return true;
  }

  // Visits the contiguous pieces of a range, with the number of bytes that came before each.
  void ForEachPiece(size_t offset, size_t size, auto visit) {
    if (is_single_)
      return visit(block_ + offset, size, 0);
    // With chunks of 65,536 bytes, a range of 10 at offset 65,530 is visited as 6 bytes at the end
    // of chunk 0 and then 4 at the start of chunk 1, with 0 and 6 bytes done before them.
    for (size_t done = 0, count = 0; done < size; done += count) {
      const size_t in_chunk = (offset + done) % block_size_;
      count = std::min(block_size_ - in_chunk, size - done);
      visit(chunks_[static_cast<int>((offset + done) / block_size_)] + in_chunk, count, done);
    }
  }

  bool GrowBlock(size_t end) {
    if (end <= block_capacity_)
      return true;
    // Growing by a share of the size keeps a long run of appends linear.
    const size_t wanted = std::max(end, block_capacity_ + block_capacity_ / 4);
    // With the default unit, a full block of 65,536 that needs one byte more wants 81,920 and is
    // rounded up to 131,072. If the rounding overflows, exactly the needed size is tried.
    return ResizeBlock(RoundUpToMultiple(CheckedSize(wanted), block_size_).ValueOr(end));
  }

  bool ResizeBlock(size_t capacity) {
    // A block that was lent and not taken over is never reallocated, so writes can change its
    // bytes but not go past its capacity.
    void* block = owns_block_ ? QxReallocWithAllocator(block_, capacity, GetAllocator()) : nullptr;
    if (!block)
      return false;
    block_ = static_cast<uint8_t*>(block);
    block_capacity_ = capacity;
    return true;
  }

  bool GrowChunks(size_t end) {
    const int old_count = chunks_.GetSize();
    // The end is at least 1, because writes of no bytes are refused earlier. With chunks of 65,536
    // bytes, an end of 65,536 needs one chunk and 65,537 needs two.
    const int count = CQX_CheckedInt32((end - 1) / block_size_ + 1).ValueOr(-1);
    if (count >= 0 && count <= old_count)
      return true;
    if (!chunks_.SetSize(count))
      return false;
    for (int i = old_count; i < count; ++i) {
      chunks_[i] = static_cast<uint8_t*>(QxAllocWithAllocator(block_size_, GetAllocator()));
      if (!chunks_[i]) {
        // Takes back only the chunks added by this call; those that hold data stay. The entries
        // after the failed one are handed on to be freed too, so they must still be null.
        FreeChunksFrom(old_count);
        return false;
      }
    }
    return true;
  }

  void FreeChunksFrom(int first) {
    for (int i = first; i < chunks_.GetSize(); ++i)
      QxFreeWithAllocator(chunks_[i], GetAllocator());
    chunks_.RemoveAt(first, chunks_.GetSize() - first);
  }

  bool is_single_;
  size_t size_ = 0;
  size_t block_size_ = kDefaultBlockSize;

  // The storage of a single-block stream.
  uint8_t* block_ = nullptr;
  size_t block_capacity_ = 0;
  bool owns_block_ = true;

  // The storage of any other, always owned.
  TypedArray<uint8_t*> chunks_;
};

}  // namespace

// A block that is taken over must come from the same allocator, because the stream reallocates and
// frees it there.
ReleasePtr<IQX_MemoryStream> QxCreateMemoryStream(uint8_t* data, size_t size, bool take_over,
                                                  IQX_Allocator* allocator) {
  ReleasePtr<IQX_MemoryStream> stream = QxCreateMemoryStream(true, allocator);
  if (stream)
    stream->AdoptBlock(data, size, take_over);
  return stream;
}

ReleasePtr<IQX_MemoryStream> QxCreateMemoryStream(bool consecutive, IQX_Allocator* allocator) {
  // The allocator is named twice: once to make the object, and once for the stream to keep, since
  // Release() returns the object's memory through it.
  return ReleasePtr<IQX_MemoryStream>(QxNewWithAllocator<CQX_MemoryStream>(allocator, consecutive, allocator));
}

// The block is not taken over, so the stream neither frees nor grows it.
ReleasePtr<IQX_FileRead> QxCreateMemoryReader(std::span<const uint8_t> data) {
  // Only the read side is handed out.
  return QxCreateMemoryStream(const_cast<uint8_t*>(data.data()), data.size());
}
