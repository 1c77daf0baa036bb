#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "baselib/ipc/shared_memory_block.h"

// A first-fit heap over a chain of named blocks that several processes share; the caller holds their common lock.
// The usable bytes of the blocks form one linear space, and a position in it means the same in every process.
// Nothing that a peer wrote is trusted: what points outside the blocks throws std::runtime_error.
class USuperSharedMemoryManager {
 public:
  using Position = int64_t;

  // Attaches block 0 and, if it is new, starts the heap behind its first `base` bytes, which stay the caller's.
  USuperSharedMemoryManager(std::wstring name, Position base);

  // Throws std::bad_alloc for a size that no block can hold.
  Position Allocate(int64_t size);
  // False when no allocation starts there.
  bool Free(Position data);

  // The position at a distance that a peer has given.
  static Position AddressOf(Position from, int64_t offset);
  static int64_t OffsetOf(Position target, Position from) { return target - from; }

  // The bytes must lie in one block. Nothing in the blocks is aligned.
  std::span<std::byte> Bytes(Position position, int64_t size);

  template <class Value>
  Value Load(Position position) {
    Value value;
    std::memcpy(&value, Bytes(position, sizeof(value)).data(), sizeof(value));
    return value;
  }

  template <class Value>
  void Store(Position position, const Value& value) {
    std::memcpy(Bytes(position, sizeof(value)).data(), &value, sizeof(value));
  }

  // Of the blocks attached so far.
  int64_t TotalSize() const { return std::ssize(blocks_) * SharedMemoryBlock::kUsableSize; }

 private:
  struct Chunk;

  SharedMemoryBlock OpenNextBlock() const;
  void SyncBlocks();
  Chunk AddBlock();
  Chunk StartHeap(Position header);
  Chunk ReadChunk(Position header);
  void WriteChunk(const Chunk& chunk);
  std::optional<Chunk> NextChunk(const Chunk& chunk);
  Chunk FindFreeChunk(int64_t size);

  std::wstring name_;
  Position base_;
  std::vector<SharedMemoryBlock> blocks_;
};
