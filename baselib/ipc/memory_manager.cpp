#include "baselib/ipc/memory_manager.h"

#include <new>
#include <stdexcept>

#include "baselib/win/wide_text.h"

namespace {

constexpr int64_t kBlockSize = SharedMemoryBlock::kUsableSize;
// A chunk is a 64-bit data size, a state byte and the data. Chunks tile each block exactly.
constexpr int64_t kStateOffset = 8;
constexpr int64_t kHeaderSize = 9;
constexpr uint8_t kStateInUse = 0;
constexpr uint8_t kStateFree = 1;
constexpr int64_t kSmallestRemainder = 20;
// 16 MB, far more than a message needs.
constexpr size_t kMaxBlocks = 4096;
constexpr char kBadOffset[] = "offsetAddress failed.";

int64_t RoomAt(int64_t position) {
  return kBlockSize - position % kBlockSize;
}

}  // namespace

struct USuperSharedMemoryManager::Chunk {
  Position header;
  int64_t size;
  bool free;

  Position data() const { return header + kHeaderSize; }
  Position end() const { return data() + size; }
  bool CanAbsorb(const Chunk& next) const { return free && next.free && end() % kBlockSize != 0; }
  Chunk MergedWith(const Chunk& next) const { return {header, next.end() - data(), true}; }
};

USuperSharedMemoryManager::USuperSharedMemoryManager(std::wstring name, Position base)
    : name_(std::move(name)), base_(base) {
  blocks_.push_back(OpenNextBlock());
  if (!blocks_.front().existed_before())
    StartHeap(base_);
}

USuperSharedMemoryManager::Position USuperSharedMemoryManager::Allocate(int64_t size) {
  if (size < 1 || size > kBlockSize - kHeaderSize)
    throw std::bad_alloc();
  Chunk chunk = FindFreeChunk(size);
  if (const int64_t remainder = chunk.size - size - kHeaderSize; remainder >= kSmallestRemainder) {
    chunk.size = size;
    WriteChunk({chunk.end(), remainder, true});
  }
  chunk.free = false;
  WriteChunk(chunk);
  return chunk.data();
}

bool USuperSharedMemoryManager::Free(Position data) {
  std::optional<Chunk> previous;
  std::optional<Chunk> chunk = ReadChunk(base_);
  for (; chunk && chunk->data() != data; chunk = NextChunk(*chunk))
    previous = chunk;
  if (!chunk)
    return false;
  chunk->free = true;
  if (const std::optional<Chunk> next = NextChunk(*chunk); next && chunk->CanAbsorb(*next))
    chunk = chunk->MergedWith(*next);
  WriteChunk(previous && previous->CanAbsorb(*chunk) ? previous->MergedWith(*chunk) : *chunk);
  return true;
}

USuperSharedMemoryManager::Position USuperSharedMemoryManager::AddressOf(Position from, int64_t offset) {
  constexpr int64_t kMaxDistance = kMaxBlocks * kBlockSize;
  if (offset < -from || offset > kMaxDistance)
    throw std::runtime_error(kBadOffset);
  return from + offset;
}

std::span<std::byte> USuperSharedMemoryManager::Bytes(Position position, int64_t size) {
  if (position >= TotalSize())
    SyncBlocks();
  if (position < 0 || position >= TotalSize() || size < 0 || size > RoomAt(position))
    throw std::runtime_error(kBadOffset);
  return {blocks_[static_cast<size_t>(position / kBlockSize)].data() + position % kBlockSize,
          static_cast<size_t>(size)};
}

SharedMemoryBlock USuperSharedMemoryManager::OpenNextBlock() const {
  if (blocks_.size() == kMaxBlocks)
    throw std::runtime_error("Could not create shared memory block.");
  return SharedMemoryBlock(name_ + FormatWide(L"%x", static_cast<unsigned>(blocks_.size())));
}

void USuperSharedMemoryManager::SyncBlocks() {
  while (blocks_.back().HasNext()) {
    blocks_.push_back(OpenNextBlock());
    // The peer that added it has gone, and took the block's content along.
    if (!blocks_.back().existed_before())
      StartHeap(TotalSize() - kBlockSize);
  }
}

USuperSharedMemoryManager::Chunk USuperSharedMemoryManager::AddBlock() {
  const Position start = TotalSize();
  blocks_.push_back(OpenNextBlock());
  blocks_.back().SetHasNext(false);
  const Chunk chunk = StartHeap(start);
  // Announced last, so that a failure above leaves the chain whole.
  blocks_[blocks_.size() - 2].SetHasNext(true);
  return chunk;
}

USuperSharedMemoryManager::Chunk USuperSharedMemoryManager::StartHeap(Position header) {
  const Chunk chunk = {header, RoomAt(header) - kHeaderSize, true};
  WriteChunk(chunk);
  return chunk;
}

USuperSharedMemoryManager::Chunk USuperSharedMemoryManager::ReadChunk(Position header) {
  const Chunk chunk = {header, Load<int64_t>(header), Load<uint8_t>(header + kStateOffset) == kStateFree};
  if (chunk.size < 0 || chunk.size > RoomAt(header) - kHeaderSize)
    throw std::runtime_error("getNextBlock Could not figure out block belongs to which shared memory block.");
  return chunk;
}

void USuperSharedMemoryManager::WriteChunk(const Chunk& chunk) {
  Store(chunk.header, chunk.size);
  Store(chunk.header + kStateOffset, chunk.free ? kStateFree : kStateInUse);
}

// In the linear space, the first chunk of a block directly follows the last one of the block before.
std::optional<USuperSharedMemoryManager::Chunk> USuperSharedMemoryManager::NextChunk(const Chunk& chunk) {
  if (chunk.end() == TotalSize())
    SyncBlocks();
  return chunk.end() < TotalSize() ? std::optional(ReadChunk(chunk.end())) : std::nullopt;
}

USuperSharedMemoryManager::Chunk USuperSharedMemoryManager::FindFreeChunk(int64_t size) {
  for (std::optional<Chunk> chunk = ReadChunk(base_); chunk; chunk = NextChunk(*chunk)) {
    if (chunk->free && chunk->size >= size)
      return *chunk;
  }
  return AddBlock();
}
