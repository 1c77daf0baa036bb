#pragma once

#include <memory>

#include "core/io/bytes_cache.h"
#include "core/io/stream.h"
#include "core/memory/release_ptr.h"
#include "core/platform/mutex.h"

// Keeps a sliding window of another file's bytes in memory, or the whole file when that fits. The other file is
// borrowed.
class CQX_CacheFileRead final : public IQX_FileRead, public CQX_LockObject {
 public:
  // Null when memory is short.
  static ReleasePtr<IQX_FileRead> Create(IQX_FileRead& file, uint64_t capacity);

  CQX_CacheFileRead(IQX_FileRead& file, std::unique_ptr<IQX_BytesCache> cache)
      : file_(file), cache_(std::move(cache)) {}

  void Release() override { delete this; }
  bool IsEOF() override { return file_.IsEOF(); }
  int64_t GetPosition() override { return file_.GetPosition(); }
  int64_t SetPosition(int64_t position) override { return file_.SetPosition(position); }
  int64_t GetSize() override { return file_.GetSize(); }
  bool SetWindow(int64_t offset, int64_t size) override;
  void ClearWindow() override;
  size_t ReadBlock(void* buffer, size_t size) override;
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override;

 private:
  bool Fetch(uint8_t* destination, int64_t offset, int64_t size);

  IQX_FileRead& file_;
  const std::unique_ptr<IQX_BytesCache> cache_;
};
