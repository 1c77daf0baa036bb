#pragma once

#include <cstddef>
#include <cstdint>

#include "core/io/stream.h"
#include "core/memory/allocator.h"
#include "core/memory/object.h"
#include "core/text/string_view.h"

// Collects output and hands it to DoWork in full buffers. The owner ends with Flush(); destruction drops the tail.
class IQX_BufferArchive : public CQX_Object {
 public:
  static constexpr uint32_t kDefaultBufferSize = 32768;
  static constexpr int32_t kAppendFailed = -1;

  explicit IQX_BufferArchive(uint32_t buffer_size = kDefaultBufferSize, IQX_Allocator* allocator = nullptr)
      : allocator_(allocator), buffer_size_(buffer_size) {}
  virtual ~IQX_BufferArchive() { IQX_BufferArchive::Clear(); }
  IQX_BufferArchive(const IQX_BufferArchive&) = delete;
  IQX_BufferArchive& operator=(const IQX_BufferArchive&) = delete;

  // Each answers the number of bytes appended, or kAppendFailed. Numbers are written in decimal.
  [[nodiscard]] int32_t AppendBlock(const void* data, size_t size);
  [[nodiscard]] int32_t AppendByte(uint8_t byte) { return AppendBlock(&byte, 1); }
  [[nodiscard]] int32_t AppendDWord(uint32_t value) { return AppendInt64(value); }
  [[nodiscard]] int32_t AppendInt64(int64_t value);
  [[nodiscard]] int32_t AppendString(CQX_ByteStringView text) { return AppendBlock(text.data(), text.size()); }

  // The pending bytes are gone afterwards, also when they could not be written.
  [[nodiscard]] virtual bool Flush() { return HandOver(); }
  // Drops the pending bytes and frees the buffer.
  virtual void Clear();

 protected:
  virtual bool DoWork(const void* data, size_t size) = 0;

 private:
  bool HandOver();

  IQX_Allocator* allocator_;
  size_t buffer_size_;
  uint8_t* buffer_ = nullptr;
  size_t used_ = 0;
};

// An archive that appends to a file.
class CQX_FileBufferArchive : public IQX_BufferArchive {
 public:
  using IQX_BufferArchive::IQX_BufferArchive;

  // Creates or empties the file.
  [[nodiscard]] bool AttachFile(const QxWChar* path);
  // Writes to a stream that stays the caller's.
  void AttachStream(IQX_StreamWrite* stream);

  // Flushes the file as well.
  [[nodiscard]] bool Flush() override;
  // Lets go of the file as well.
  void Clear() override;

 protected:
  bool DoWork(const void* data, size_t size) override;

 private:
  ReleasePtr<IQX_FileWrite> owned_file_;
  IQX_StreamWrite* file_ = nullptr;
};
