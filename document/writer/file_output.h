#pragma once

#include <concepts>
#include <cstdint>

#include "core/containers/text_buffer.h"
#include "core/io/buffer_archive.h"

namespace writer {

// The file being written, and the offset of its next byte. A failure sticks and makes further writes do nothing.
class FileOutput {
 public:
  explicit FileOutput(IQX_StreamWrite& target) { archive_.AttachStream(&target); }

  int64_t GetOffset() const { return offset_; }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  [[nodiscard]] bool Flush() { return ok_ && archive_.Flush(); }

  FileOutput& operator<<(CQX_ByteStringView bytes) { return Count(ok_ ? archive_.AppendString(bytes) : 0); }
  FileOutput& operator<<(std::integral auto value) { return Count(ok_ ? archive_.AppendInt64(value) : 0); }
  // Text that could not be collected completely fails the file.
  FileOutput& operator<<(const CQX_ByteTextBuffer& text) {
    ok_ = ok_ && text.Ok();
    return *this << text.GetByteStringView();
  }

 private:
  FileOutput& Count(int32_t appended) {
    ok_ = ok_ && appended != IQX_BufferArchive::kAppendFailed;
    offset_ += appended;
    return *this;
  }

  CQX_FileBufferArchive archive_;
  int64_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace writer
