#include "core/containers/pointer_list.h"

QxPosition CQX_PointerList::InsertAfter(QxPosition position, void* data) {
  return position ? NewNode(NodeAt(position), NodeAt(position)->next, data) : AddTail(data);
}

void CQX_PointerList::RemoveAt(QxPosition position) {
  Node* node = NodeAt(position);
  if (!node)
    return;
  (node->previous ? node->previous->next : head_) = node->next;
  (node->next ? node->next->previous : tail_) = node->previous;
  FreeNode(node);
}

void CQX_PointerList::RemoveAll() {
  pool_.FreeAll();
  head_ = tail_ = nullptr;
  count_ = 0;
}

CQX_PointerList::Node* CQX_PointerList::NewNode(Node* previous, Node* next, void* data) {
  void* memory = pool_.Take();
  if (!memory)
    return nullptr;
  Node* node = ::new (memory) Node{next, previous, data};
  (previous ? previous->next : head_) = node;
  (next ? next->previous : tail_) = node;
  ++count_;
  return node;
}

void CQX_PointerList::FreeNode(Node* node) {
  pool_.Return(node);
  if (--count_ == 0)
    RemoveAll();
}
