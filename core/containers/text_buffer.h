#pragma once

#include <concepts>
#include <cstdint>

#include "core/containers/byte_buffer.h"
#include "core/text/wide_string.h"

// Collects byte text. The operators report nothing: ask Ok() at the end.
class CQX_ByteTextBuffer : public CQX_ByteBuffer {
 public:
  using CQX_ByteBuffer::CQX_ByteBuffer;

  CQX_ByteTextBuffer& operator<<(CQX_ByteStringView text) {
    AppendBlock(text.data(), text.size());
    return *this;
  }
  CQX_ByteTextBuffer& operator<<(const CQX_ByteBuffer& other) { return *this << other.GetByteStringView(); }
  CQX_ByteTextBuffer& operator<<(char c) {
    AppendByte(static_cast<uint8_t>(c));
    return *this;
  }
  // Every integer type but char is written in decimal.
  CQX_ByteTextBuffer& operator<<(std::integral auto value) { return AppendInteger(static_cast<int64_t>(value)); }
  // In single precision, as QxFloatToText writes it.
  CQX_ByteTextBuffer& operator<<(double value);

 private:
  CQX_ByteTextBuffer& AppendInteger(int64_t value);
};

// Collects UTF-16 units. GetSize() counts bytes, GetLength() units.
class CQX_WideTextBuffer : public CQX_ByteBuffer {
 public:
  using CQX_ByteBuffer::CQX_ByteBuffer;

  bool AppendChar(QxWChar unit) { return AppendBlock(&unit, sizeof unit); }
  CQX_WideTextBuffer& operator<<(CQX_WideStringView text) {
    AppendBlock(text.data(), text.size() * sizeof(QxWChar));
    return *this;
  }

  int GetLength() const { return static_cast<int>(size() / sizeof(QxWChar)); }
  CQX_WideStringView GetWideStringView() const { return {reinterpret_cast<const QxWChar*>(data()), GetLength()}; }
  // A copy, for the caller to Empty() with this buffer's allocator.
  [[nodiscard]] CQX_ArenaWideString GetWideString() const;
};
