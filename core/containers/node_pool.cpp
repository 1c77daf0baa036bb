#include "core/containers/node_pool.h"

#include "core/memory/checked_integer.h"

NodeBlock* QxPlexAllocBlock(IQX_Allocator* allocator, NodeBlock*& head, uint32_t count, size_t node_size) {
  const CheckedSize size = CheckedSize(node_size) * count + sizeof(NodeBlock);
  void* memory = size.IsValid() ? QxAllocWithAllocator(size.Value(), allocator) : nullptr;
  return memory ? head = new (memory) NodeBlock{head} : nullptr;
}

void QxPlexFreeChain(NodeBlock* head, IQX_Allocator* allocator) {
  while (head)
    QxFreeWithAllocator(std::exchange(head, head->next), allocator);
}

void NodePool::FreeAll() {
  QxPlexFreeChain(std::exchange(blocks_, nullptr), allocator_);
  free_ = nullptr;
}

void NodePool::Swap(NodePool& other) {
  std::swap(allocator_, other.allocator_);
  std::swap(blocks_, other.blocks_);
  std::swap(free_, other.free_);
  std::swap(node_size_, other.node_size_);
  std::swap(nodes_per_block_, other.nodes_per_block_);
}

bool NodePool::AddBlock() {
  NodeBlock* block = QxPlexAllocBlock(allocator_, blocks_, nodes_per_block_, node_size_);
  if (!block)
    return false;
  for (size_t i = nodes_per_block_; i-- > 0;)
    Return(static_cast<uint8_t*>(block->Nodes()) + i * node_size_);
  return true;
}
