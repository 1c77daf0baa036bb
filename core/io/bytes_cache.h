#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/io/stream.h"
#include "core/memory/heap_array.h"
#include "core/memory/object.h"

struct ByteRange {
  bool operator==(const ByteRange&) const = default;

  int64_t offset = 0;
  int64_t size = 0;
};

// Keeps some of a file's bytes in memory for one reader.
class IQX_BytesCache {
 public:
  virtual ~IQX_BytesCache() = default;

  // A failed read leaves the cache empty.
  virtual void LoadFromFile(IQX_FileRead* file, int64_t offset, size_t size) = 0;
  // Copies the cached part of the request to its place in `destination`, which stands for the whole request, and
  // answers that part; its size is 0 when nothing is cached.
  virtual ByteRange CopyCached(void* destination, const ByteRange& request) const = 0;
  virtual void AddBytes(const uint8_t* data, int64_t offset, size_t size) = 0;
  virtual void Clear() = 0;
};

// One window of fixed capacity, which slides when adjacent bytes are added and starts anew for any others.
class CQX_ContinuousBytesCache final : public IQX_BytesCache, public CQX_Object {
 public:
  // Null when memory is short or the capacity is 0.
  static std::unique_ptr<CQX_ContinuousBytesCache> Create(size_t capacity);

  void LoadFromFile(IQX_FileRead* file, int64_t offset, size_t size) override;
  ByteRange CopyCached(void* destination, const ByteRange& request) const override;
  void AddBytes(const uint8_t* data, int64_t offset, size_t size) override;
  void Clear() override;

 private:
  CQX_ContinuousBytesCache() = default;

  int64_t End() const { return start_ + static_cast<int64_t>(length_); }

  HeapBytes buffer_;
  int64_t start_ = 0;
  size_t length_ = 0;
};
