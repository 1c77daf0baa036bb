#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory/checked_integer.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"
#include "core/text/arena_string.h"

// A growable block of less than 2 GiB. Sizes may be of any integer type: one that is negative or too large fails like
// a lack of memory, which leaves the contents as they were. Such a failure also clears Ok(), so a run of appends can
// be checked once at its end. Appended or inserted data may lie in the buffer itself.
class CQX_ByteBuffer : public CQX_Object {
 public:
  using value_type = uint8_t;

  CQX_ByteBuffer() = default;
  explicit CQX_ByteBuffer(IQX_Allocator* allocator) : allocator_(allocator) {}
  CQX_ByteBuffer(CQX_ByteBuffer&& other) noexcept { TakeOver(other); }
  CQX_ByteBuffer& operator=(CQX_ByteBuffer&& other) noexcept {
    TakeOver(other);
    return *this;
  }
  ~CQX_ByteBuffer() { QxFreeWithAllocator(data_, allocator_); }

  // False when anything was refused since construction or the last Clear().
  [[nodiscard]] bool Ok() const { return ok_; }
  int GetSize() const { return size_; }
  int GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return size_ == 0; }
  IQX_Allocator* GetAllocator() const { return allocator_; }

  // Makes room for `add` more bytes.
  bool ExpandBuf(CQX_CheckedInt32 add);
  // Reserves `size` bytes, and sets the step that capacities are multiples of; 0 chooses it automatically.
  bool EstimateSize(CQX_CheckedInt32 size, int step = 0);
  // Added bytes are not cleared.
  bool Resize(CQX_CheckedInt32 size);

  // With null data the size grows and the new bytes are left for the caller to fill.
  bool AppendBlock(const void* data, CQX_CheckedInt32 size) {
    const int count = size.ValueOr(-1);
    if (count < 0 || count > capacity_ - size_)
      return InsertBlock(size_, data, size);
    QxMemMove(end(), data, static_cast<size_t>(count));
    size_ += count;
    return true;
  }
  bool Append(std::span<const uint8_t> bytes) { return AppendBlock(bytes.data(), bytes.size()); }
  bool AppendByte(uint8_t byte) {
    if (size_ == capacity_ && !ExpandBuf(kGrowthForByte))
      return false;
    data_[size_++] = byte;
    return true;
  }
  bool AppendFill(uint8_t value, CQX_CheckedInt32 count);
  bool InsertBlock(int position, const void* data, CQX_CheckedInt32 size);
  // Does nothing unless the whole range is inside the data.
  void Delete(int start, int count);
  // Keeps the memory.
  void Clear() {
    size_ = 0;
    ok_ = true;
  }

  // Blocks that come and go this way belong to the buffer's allocator.
  void AttachData(void* data, int size);
  [[nodiscard]] uint8_t* DetachBuffer();
  // Takes the other buffer's contents and allocator, and leaves it empty.
  void TakeOver(CQX_ByteBuffer& other);
  // The contents, leaving the buffer empty. Only for a buffer on the core heap.
  [[nodiscard]] HeapBytes TakeBytes();

  CQX_ByteStringView GetByteStringView() const { return {data_, size_}; }
  // A copy, for the caller to Empty() with this buffer's allocator.
  [[nodiscard]] CQX_ArenaByteString GetByteString() const;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return static_cast<size_t>(size_); }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  std::span<uint8_t> Span() { return {data_, size()}; }
  std::span<const uint8_t> Span() const { return {data_, size()}; }

 protected:
  bool Fail() { return ok_ = false; }

 private:
  static constexpr int kGrowthForByte = 100;
  static constexpr int kMinAutomaticStep = 128;

  IQX_Allocator* allocator_ = nullptr;
  uint8_t* data_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
  int step_ = 0;
  bool ok_ = true;
};
