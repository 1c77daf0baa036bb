#pragma once

#include <cstddef>
#include <cstdint>

#include "core/io/stream.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"

// Counts the bytes written to it, and keeps them for as long as they fit a fixed buffer; without one it is only a
// counter. A positioned write inserts. It has one owner, and may live on the stack if Release() is not called.
class CQX_LimitCacheStream final : public IQX_FileStream, public CQX_Object {
 public:
  using IQX_FileStream::WriteBlock;

  CQX_LimitCacheStream() = default;
  // Has a buffer of `expected_size` + `extra` bytes, unless the first is 0 or the sum is above `limit`.
  CQX_LimitCacheStream(size_t expected_size, size_t limit, size_t extra);

  void Release() override { delete this; }
  bool IsEOF() override { return GetPosition() >= size_; }
  int64_t GetPosition() override { return buffer_.empty() ? size_ : position_; }
  int64_t SetPosition(int64_t position) override;
  int64_t GetSize() override { return size_; }
  size_t ReadBlock(void* buffer, size_t size) override;
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override;
  bool WriteBlock(const void* data, int64_t offset, size_t size) override;

 private:
  HeapBytes buffer_;
  int64_t size_ = 0;
  // How many bytes from the start the buffer truly holds.
  int64_t stored_ = 0;
  int64_t position_ = 0;
};
