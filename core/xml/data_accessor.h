#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/stream.h"
#include "core/memory/allocator.h"
#include "core/memory/object.h"

// The XML parser's two sources. Neither owns what it reads, and both are made with QxNewWithAllocator.

// Memory, as one block.
class CXML_DataBufAcc final : public IQX_BufferRead, public CQX_Object {
 public:
  CXML_DataBufAcc(std::span<const uint8_t> data, IQX_Allocator* allocator) : allocator_(allocator), data_(data) {}

  void Release() override { QxDeleteWithAllocator(this, allocator_); }
  bool IsEOF() override { return position_ >= Size(); }
  int64_t GetPosition() override { return position_; }
  size_t ReadBlock(void*, size_t) override { return 0; }
  int64_t SetPosition(int64_t position) override;
  bool LoadNextBlock(bool restart) override;
  const uint8_t* GetBlockData() override { return data_.data(); }
  size_t GetBlockLength() override { return data_.size(); }
  int64_t GetBlockStart() override { return 0; }

 private:
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }

  IQX_Allocator* allocator_;
  std::span<const uint8_t> data_;
  int64_t position_ = 0;
};

// A file, in blocks of at most 32 KiB.
class CXML_DataStmAcc final : public IQX_BufferRead, public CQX_Object {
 public:
  CXML_DataStmAcc(IQX_FileRead& file, IQX_Allocator* allocator) : allocator_(allocator), file_(file) {}

  void Release() override { QxDeleteWithAllocator(this, allocator_); }
  bool IsEOF() override { return GetPosition() >= file_.GetSize(); }
  int64_t GetPosition() override { return block_start_ + static_cast<int64_t>(block_length_); }
  size_t ReadBlock(void*, size_t) override { return 0; }
  bool LoadNextBlock(bool restart) override;
  const uint8_t* GetBlockData() override { return block_; }
  size_t GetBlockLength() override { return block_length_; }
  int64_t GetBlockStart() override { return block_start_; }

 private:
  IQX_Allocator* allocator_;
  IQX_FileRead& file_;
  int64_t block_start_ = 0;
  size_t block_length_ = 0;
  uint8_t block_[32768];
};
