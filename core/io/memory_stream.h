#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/stream.h"
#include "core/memory/allocator.h"

// A stream over one contiguous block or a list of equal blocks: reference-counted, and safe to share between threads.
// A positioned read or write of no bytes is refused.
class IQX_MemoryStream : public IQX_FileStream {
 public:
  virtual bool IsSingleBlock() = 0;
  // The size of a single-block stream's first block, and the unit of growth.
  virtual void SetSizeHint(size_t initial, size_t grow) = 0;
  virtual uint8_t* GetFirstBlock() = 0;
  // These two are for single-block streams, and do not free the block that the stream had: it is the caller's, who
  // took it with GetFirstBlock. After DropBlocks the stream is empty and grows as a list.
  virtual void AdoptBlock(uint8_t* data, size_t size, bool take_over) = 0;
  virtual void DropBlocks() = 0;
};

// Over the caller's block, which must outlive the stream and cannot grow unless it is taken over. When the answer is
// null the block is still the caller's.
ReleasePtr<IQX_MemoryStream> QxCreateMemoryStream(uint8_t* data, size_t size, bool take_over = false,
                                                  IQX_Allocator* allocator = nullptr);
// Empty, and growing as one block when `consecutive`.
ReleasePtr<IQX_MemoryStream> QxCreateMemoryStream(bool consecutive, IQX_Allocator* allocator = nullptr);
// Reads bytes that must outlive the stream.
ReleasePtr<IQX_FileRead> QxCreateMemoryReader(std::span<const uint8_t> data);
