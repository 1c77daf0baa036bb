#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/release_ptr.h"

// The stream interfaces. A stream is given up through Release(), so hold it in a ReleasePtr. A class that overrides
// only one form of ReadBlock or WriteBlock keeps the other visible with a using-declaration.

inline constexpr int64_t kInvalidStreamPosition = -1;

class IQX_StreamRead {
 public:
  virtual ~IQX_StreamRead() = default;

  virtual void Release() = 0;
  virtual bool IsEOF() = 0;
  virtual int64_t GetPosition() = 0;
  // Reads at the position and advances it. Answers the number of bytes read.
  [[nodiscard]] virtual size_t ReadBlock(void* buffer, size_t size) = 0;
  // Answers the new position, or kInvalidStreamPosition.
  virtual int64_t SetPosition(int64_t /*position*/) { return kInvalidStreamPosition; }
};

// Random access. While a window is set, that range stands for the whole data.
class IQX_FileRead : public IQX_StreamRead {
 public:
  using IQX_StreamRead::ReadBlock;

  virtual int64_t GetSize() = 0;
  virtual bool SetWindow(int64_t /*offset*/, int64_t /*size*/) { return false; }
  virtual void ClearWindow() {}
  // True only when all the bytes were read.
  [[nodiscard]] virtual bool ReadBlock(void* buffer, int64_t offset, size_t size) = 0;
};

class IQX_StreamWrite {
 public:
  virtual ~IQX_StreamWrite() = default;

  virtual void Release() = 0;
  // True only when all the bytes were written.
  [[nodiscard]] virtual bool WriteBlock(const void* data, size_t size) = 0;
  [[nodiscard]] virtual bool Flush() { return true; }
};

class IQX_FileWrite : public IQX_StreamWrite {
 public:
  virtual int64_t GetSize() = 0;
  [[nodiscard]] virtual bool WriteBlock(const void* data, int64_t offset, size_t size) = 0;
  // Appends.
  [[nodiscard]] bool WriteBlock(const void* data, size_t size) override { return WriteBlock(data, GetSize(), size); }
};

class IQX_FileStream : public IQX_FileRead, public IQX_FileWrite {
 public:
  void Release() override = 0;
  int64_t GetSize() override = 0;
  // Adds a reference. A stream that has a single owner answers null.
  virtual IQX_FileStream* Retain() { return nullptr; }
};

// A source that hands out its bytes a block at a time.
class IQX_BufferRead : public IQX_StreamRead {
 public:
  // False when no block is left.
  [[nodiscard]] virtual bool LoadNextBlock(bool restart) = 0;
  virtual const uint8_t* GetBlockData() = 0;
  virtual size_t GetBlockLength() = 0;
  virtual int64_t GetBlockStart() = 0;
};
