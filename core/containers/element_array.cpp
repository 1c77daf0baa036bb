/*
 * Implements an array whose unit size is chosen at run time, with all moves done on raw bytes.
 * SetSize is the centre: Copy and OpenGap go through it, and it calls Grow when the capacity is
 * too small. Units it adds are zeroed. Constructors and destructors of elements are not run here,
 * so units must bear being moved as bytes.
 */
#include "core/containers/element_array.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/memory/checked_integer.h"

namespace {

constexpr int kFallbackUnitSize = 4;

}  // namespace

void QxReportArrayError(const void*, ArrayError kind, int index) {
  static constexpr const char* kMessages[] = {"Invalid array size", "Memory allocation error", "Invalid index:"};
  std::fprintf(stderr, "%s\n", kMessages[static_cast<int>(kind)]);
  if (kind == ArrayError::InvalidIndex)
    std::fprintf(stderr, "%i\n", index);
  // Flushed by hand, because abort need not flush streams.
  std::fflush(stderr);
  std::abort();
}

CQX_ElementArray::CQX_ElementArray(int unit_size, IQX_Allocator* allocator)
    : allocator_(allocator), unit_size_(unit_size > 0 && unit_size <= kMaxBytes ? unit_size : kFallbackUnitSize) {}

CQX_ElementArray::CQX_ElementArray(const CQX_ElementArray& other, IQX_Allocator* allocator)
    : CQX_ElementArray(other.unit_size_, allocator) {
  // A constructor has no result to give, so after a failed copy the array is simply empty.
  static_cast<void>(Copy(other));
}

CQX_ElementArray::CQX_ElementArray(CQX_ElementArray&& other) noexcept : CQX_ElementArray(other.unit_size_) {
  *this = std::move(other);
}

CQX_ElementArray& CQX_ElementArray::operator=(CQX_ElementArray&& other) noexcept {
  if (this == &other)
    return *this;
  // Must run before the allocator is replaced, since the old block belongs to the old one.
  RemoveAll();
  allocator_ = other.allocator_;
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  grow_by_ = other.grow_by_;
  unit_size_ = other.unit_size_;
  return *this;
}

bool CQX_ElementArray::SetSize(int new_size, int grow_by) {
  if (new_size < 0 || new_size > MaxUnits())
    return false;
  // A negative value keeps the present step; zero returns to automatic growth.
  if (grow_by >= 0)
    grow_by_ = std::min(grow_by, MaxUnits());
  if (new_size == 0)
    RemoveAll();
  if (new_size > capacity_ && !Grow(new_size))
    return false;
  // Units past the size may hold remains of removed ones, so they are cleared even when no memory
  // was added.
  if (new_size > size_)
    QxMemSet(Unit(size_), 0, Bytes(new_size - size_));
  size_ = new_size;
  return true;
}

bool CQX_ElementArray::Grow(int new_size) {
  const int step = grow_by_ ? grow_by_ : std::max(1, size_ / 2);
  // The first block is exactly as large as asked. Later, with size and capacity 10 and no step
  // set, asking for 11 gives 15, and asking for 40 gives 40. SetSize has checked the new size
  // against the maximum, so the bounds are in order.
  const int capacity = data_ ? std::clamp(capacity_ + step, new_size, MaxUnits()) : new_size;
  void* block = QxReallocWithAllocator(data_, Bytes(capacity), allocator_);
  if (!block)
    return false;
  data_ = static_cast<uint8_t*>(block);
  capacity_ = capacity;
  return true;
}

bool CQX_ElementArray::Copy(const CQX_ElementArray& source) {
  if (source.unit_size_ != unit_size_ || !SetSize(source.size_))
    return false;
  QxMemMove(data_, source.data_, Bytes(size_));
  return true;
}

void* CQX_ElementArray::OpenGap(int index, int count) {
  const int old_size = size_;
  // An index past the end also creates the units before it: index 7 with count 2 in an array of 5
  // gives size 9. An overflow becomes -1, which SetSize refuses.
  if (index < 0 || count < 1 || !SetSize((CQX_CheckedInt32(std::max(index, old_size)) + count).ValueOr(-1)))
    return nullptr;
  if (index < old_size) {
    QxMemCopy(Unit(index + count), Unit(index), Bytes(old_size - index));
    QxMemSet(Unit(index), 0, Bytes(count));
  }
  return Unit(index);
}

bool CQX_ElementArray::RemoveAt(int index, int count) {
  if (count < 1 || !RangeFits(index, count, size_))
    return false;
  // Lowered first, so that only the tail is counted: removing 2 units at index 1 from 6 leaves 3
  // to move. The capacity stays.
  size_ -= count;
  QxMemCopy(Unit(index), Unit(index + count), Bytes(size_ - index));
  return true;
}

void CQX_ElementArray::RemoveAll() {
  // The pointer is cleared as well, so a second call has no old block to free again.
  QxFreeWithAllocator(std::exchange(data_, nullptr), allocator_);
  size_ = capacity_ = 0;
}
