#pragma once

#include <cstdint>

#include "core/containers/node_pool.h"
#include "core/containers/position.h"
#include "core/memory/object.h"

// A doubly linked list of pointers, which it does not own. A position stays valid until its own node is removed.
class CQX_PointerList : public CQX_Object {
 public:
  class Iterator {
   public:
    explicit Iterator(QxPosition position) : position_(position) {}

    void* operator*() const { return GetAt(position_); }
    Iterator& operator++() {
      GetNext(position_);
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    QxPosition position_;
  };

  explicit CQX_PointerList(uint32_t nodes_per_block = 10, IQX_Allocator* allocator = nullptr)
      : pool_(sizeof(Node), nodes_per_block, allocator) {}

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // These answer the new position, or null when memory is short. InsertAfter(null) adds at the tail.
  [[nodiscard]] QxPosition AddHead(void* data) { return NewNode(nullptr, head_, data); }
  [[nodiscard]] QxPosition AddTail(void* data) { return NewNode(tail_, nullptr, data); }
  [[nodiscard]] QxPosition InsertAfter(QxPosition position, void* data);
  // Ignores null.
  void RemoveAt(QxPosition position);
  void RemoveAll();

  QxPosition GetHeadPosition() const { return head_; }
  QxPosition GetTailPosition() const { return tail_; }
  static void*& GetAt(QxPosition position) { return NodeAt(position)->data; }
  // Both answer the data at the position, and then move it.
  static void* GetNext(QxPosition& position) { return GetAt(std::exchange(position, NodeAt(position)->next)); }
  static void* GetPrev(QxPosition& position) { return GetAt(std::exchange(position, NodeAt(position)->previous)); }

  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  struct Node {
    Node* next;
    Node* previous;
    void* data;
  };

  static Node* NodeAt(QxPosition position) { return static_cast<Node*>(position); }
  Node* NewNode(Node* previous, Node* next, void* data);
  void FreeNode(Node* node);

  NodePool pool_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};
