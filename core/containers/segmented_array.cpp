#include "core/containers/segmented_array.h"

#include <algorithm>
#include <limits>

CQX_SegmentedArray::CQX_SegmentedArray(int unit_size, int segment_length, int fan_out, IQX_Allocator* allocator)
    : allocator_(allocator),
      unit_size_(std::max(unit_size, 1)),
      segment_length_(std::max(segment_length, 1)),
      fan_out_(std::max(fan_out, 2)) {}

void* CQX_SegmentedArray::Add() {
  if (count_ == std::numeric_limits<int>::max())
    return nullptr;
  if (count_ % segment_length_ == 0) {
    void** slot = MakeSegmentSlot(count_ / segment_length_);
    if (!slot || !(*slot = QxAllocWithAllocator(segment_length_ * unit_size_, allocator_)))
      return nullptr;
  }
  return GetAt(count_++);
}

void* CQX_SegmentedArray::GetAt(int index) const {
  if (index < 0 || index >= count_)
    return nullptr;
  return static_cast<uint8_t*>(GetSegment(index / segment_length_)) + index % segment_length_ * unit_size_;
}

void* CQX_SegmentedArray::Iterate(Visitor visitor, void* parameter) const {
  uint8_t* element = nullptr;
  for (int index = 0; index < count_; ++index) {
    element = index % segment_length_ == 0 ? static_cast<uint8_t*>(GetAt(index)) : element + unit_size_;
    if (!visitor(parameter, element))
      return element;
  }
  return nullptr;
}

void CQX_SegmentedArray::RemoveAll() {
  FreeSubtree(root_, depth_);
  root_ = nullptr;
  depth_ = count_ = 0;
}

size_t CQX_SegmentedArray::SegmentsUnder(int depth) const {
  size_t segments = 1;
  while (depth-- > 0)
    segments *= fan_out_;
  return segments;
}

void** CQX_SegmentedArray::NewIndexNode() {
  void** node = static_cast<void**>(QxAllocWithAllocator(fan_out_ * sizeof(void*), allocator_));
  if (node)
    std::fill_n(node, fan_out_, nullptr);
  return node;
}

// Index nodes that were made before a failure stay in the tree, for the next attempt.
void** CQX_SegmentedArray::MakeSegmentSlot(size_t segment) {
  if (segment == SegmentsUnder(depth_)) {
    void** root = NewIndexNode();
    if (!root)
      return nullptr;
    root[0] = root_;
    root_ = root;
    ++depth_;
  }
  void** slot = &root_;
  for (size_t span = SegmentsUnder(depth_) / fan_out_; span > 0; span /= fan_out_) {
    if (!*slot && !(*slot = NewIndexNode()))
      return nullptr;
    slot = static_cast<void**>(*slot) + segment / span % fan_out_;
  }
  return slot;
}

void* CQX_SegmentedArray::GetSegment(size_t segment) const {
  void* node = root_;
  for (size_t span = SegmentsUnder(depth_) / fan_out_; span > 0; span /= fan_out_)
    node = static_cast<void**>(node)[segment / span % fan_out_];
  return node;
}

void CQX_SegmentedArray::FreeSubtree(void* node, int depth) {
  for (size_t i = 0; node && depth > 0 && i < fan_out_; ++i)
    FreeSubtree(static_cast<void**>(node)[i], depth - 1);
  QxFreeWithAllocator(node, allocator_);
}
