/*
 * Grows, edits and hands over a byte block that belongs to one allocator. Growth goes through
 * ExpandBuf, which changes the members only once the new block is there, so a failure leaves the
 * old contents. Checked sizes carry an overflow along until it is tested.
 */
#include "core/containers/byte_buffer.h"

#include <algorithm>
#include <functional>
#include <utility>

bool CQX_ByteBuffer::ExpandBuf(CQX_CheckedInt32 add) {
  const CQX_CheckedInt32 required = add + size_;
  if (!required.IsValid() || add.Value() < 0)
    return Fail();
  if (required.Value() <= capacity_)
    return true;
  // With no step set, a capacity of 1000 grows by 250s, so a need of 1010 bytes gives 1250. If
  // rounding up overflows, the exact need is used.
  const int step = step_ ? step_ : std::max(capacity_ / 4, kMinAutomaticStep);
  const int capacity = RoundUpToMultiple(required, step).ValueOr(required.Value());
  void* block = QxReallocWithAllocator(data_, capacity, allocator_);
  if (!block)
    return Fail();
  data_ = static_cast<uint8_t*>(block);
  capacity_ = capacity;
  return true;
}

bool CQX_ByteBuffer::EstimateSize(CQX_CheckedInt32 size, int step) {
  step_ = std::max(step, 0);
  return (size.IsValid() && size.Value() <= capacity_) || ExpandBuf(size - size_);
}

bool CQX_ByteBuffer::Resize(CQX_CheckedInt32 size) {
  const int new_size = size.ValueOr(-1);
  if (new_size < 0 || (new_size > size_ && !ExpandBuf(new_size - size_)))
    return Fail();
  size_ = new_size;
  return true;
}

bool CQX_ByteBuffer::AppendFill(uint8_t value, CQX_CheckedInt32 count) {
  // An offset, not a pointer, because the append may move the block.
  const int start = size_;
  if (!AppendBlock(nullptr, count))
    return false;
  std::fill(data_ + start, end(), value);
  return true;
}

bool CQX_ByteBuffer::InsertBlock(int position, const void* data, CQX_CheckedInt32 size) {
  if (position < 0 || position > size_)
    return Fail();
  // Making room would move a source that lies in this buffer.
  HeapBytes copy;
  // std::less orders even pointers into unrelated blocks, which the plain operator does not
  // promise.
  if (!std::less<const void*>()(data, begin()) && std::less<const void*>()(data, end())) {
    if (!copy.AllocateUninitialized(size))
      return Fail();
    data = QxMemMove(copy.data(), data, copy.size());
  }
  if (!ExpandBuf(size))
    return false;
  if (position < size_)
    QxMemCopy(data_ + position + size.Value(), data_ + position, size_ - position);
  QxMemMove(data_ + position, data, size.Value());
  size_ += size.Value();
  return true;
}

void CQX_ByteBuffer::Delete(int start, int count) {
  if (!RangeFits(start, count, size_))
    return;
  // The size drops first, so the difference below counts the tail: deleting 2 bytes at 1 from 5
  // moves 2 bytes down.
  size_ -= count;
  QxMemMove(data_ + start, data_ + start + count, size_ - start);
}

void CQX_ByteBuffer::AttachData(void* data, int size) {
  // Attaching the block already held must not free it.
  if (data != data_)
    QxFreeWithAllocator(data_, allocator_);
  data_ = static_cast<uint8_t*>(data);
  size_ = capacity_ = data ? std::max(size, 0) : 0;
}

uint8_t* CQX_ByteBuffer::DetachBuffer() {
  size_ = capacity_ = 0;
  return std::exchange(data_, nullptr);
}

void CQX_ByteBuffer::TakeOver(CQX_ByteBuffer& other) {
  if (this == &other)
    return;
  // This frees the old block, so it must come before the allocator changes. It also sets the
  // capacity to the size, which is why the true capacity is restored afterwards.
  AttachData(other.data_, other.size_);
  allocator_ = other.allocator_;
  capacity_ = other.capacity_;
  ok_ = std::exchange(other.ok_, true);
  static_cast<void>(other.DetachBuffer());
}

HeapBytes CQX_ByteBuffer::TakeBytes() {
  // Read first, because detaching sets the size to zero.
  const size_t count = size();
  return HeapBytes::Adopt(DetachBuffer(), count);
}

CQX_ArenaByteString CQX_ByteBuffer::GetByteString() const {
  CQX_ArenaByteString copy;
  copy.Set(GetByteStringView(), allocator_);
  return copy;
}
