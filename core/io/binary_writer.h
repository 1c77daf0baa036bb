#pragma once

#include <cstdint>

#include "core/containers/byte_buffer.h"
#include "core/io/stream.h"

// Writes raw little-endian values into itself, or to the end of a stream that it does not own. Ask Ok() at the end.
class CQX_BinaryWriter : public CQX_ByteBuffer {
 public:
  CQX_BinaryWriter() = default;
  explicit CQX_BinaryWriter(IQX_FileStream* stream) : stream_(stream) {}

  CQX_BinaryWriter& operator<<(uint32_t value) { return Write(&value, sizeof value); }
  CQX_BinaryWriter& operator<<(uint64_t value) { return Write(&value, sizeof value); }

 private:
  CQX_BinaryWriter& Write(const void* bytes, size_t size) {
    if (!(stream_ ? stream_->WriteBlock(bytes, size) : AppendBlock(bytes, size)))
      Fail();
    return *this;
  }

  IQX_FileStream* stream_ = nullptr;
};
