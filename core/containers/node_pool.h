#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/memory/allocator.h"

// The link at the start of a block of nodes.
struct NodeBlock {
  void* Nodes() { return this + 1; }

  NodeBlock* next;
};

// Links a new block at the head of the chain; null, with the chain unchanged, when memory is short.
[[nodiscard]] NodeBlock* QxPlexAllocBlock(IQX_Allocator* allocator, NodeBlock*& head, uint32_t count, size_t node_size);
void QxPlexFreeChain(NodeBlock* head, IQX_Allocator* allocator);

// Raw, pointer-aligned memory for the nodes of a linked container, taken from the allocator a block at a time.
class NodePool {
 public:
  NodePool(size_t node_size, uint32_t nodes_per_block, IQX_Allocator* allocator)
      : allocator_(allocator),
        node_size_(static_cast<uint32_t>(node_size)),
        nodes_per_block_(nodes_per_block ? nodes_per_block : 1) {}
  ~NodePool() { FreeAll(); }
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  IQX_Allocator* GetAllocator() const { return allocator_; }

  // Null when memory is short.
  [[nodiscard]] void* Take() { return free_ || AddBlock() ? std::exchange(free_, free_->next) : nullptr; }
  void Return(void* node) { free_ = ::new (node) FreeNode{free_}; }
  // Ends every node, returned or not.
  void FreeAll();
  void Swap(NodePool& other);

 private:
  struct FreeNode {
    FreeNode* next;
  };

  bool AddBlock();

  IQX_Allocator* allocator_;
  NodeBlock* blocks_ = nullptr;
  FreeNode* free_ = nullptr;
  uint32_t node_size_;
  uint32_t nodes_per_block_;
};
