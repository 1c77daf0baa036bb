#pragma once

#include <cstdint>

#include "core/containers/text_buffer.h"

// Encodes UTF-16 as UTF-8 (RFC 3629), unit by unit. A high surrogate waits for its partner: followed by anything else
// it becomes U+FFFD, and at the end of the text it is dropped.
class CQX_Utf8Builder : public CQX_ByteBuffer {
 public:
  using CQX_ByteBuffer::CQX_ByteBuffer;

  void AppendChar(QxWChar unit);
  void AppendText(CQX_WideStringView text);
  // Drops a waiting high surrogate, so that it cannot pair with a unit of the next text.
  void EndText() { pending_high_ = 0; }

 private:
  void AppendCodePoint(char32_t code_point);

  QxWChar pending_high_ = 0;
};

// Decodes UTF-8 byte by byte, leniently: stray and cut-off bytes are dropped, and overlong forms pass, except that
// an overlong zero becomes U+FFFD.
class CQX_Utf8Decoder {
 public:
  explicit CQX_Utf8Decoder(IQX_Allocator* allocator = nullptr) : output_(allocator) {}

  void Input(uint8_t byte);
  void Input(CQX_ByteStringView bytes);
  // Drops values above U+10FFFF.
  void AppendCodePoint(uint32_t code_point);
  void Clear();

  // False when memory ran short.
  [[nodiscard]] bool Ok() const { return output_.Ok(); }
  CQX_WideStringView GetResult() const { return output_.GetWideStringView(); }

 private:
  int expected_ = 0;
  uint32_t code_point_ = 0;
  CQX_WideTextBuffer output_;
};

// A negative length means up to the terminator. The result is empty when memory is short.
CQX_ByteString QxUtf16ToUtf8(const QxWChar* text, int length = -1);
void QxUtf16ToUtf8(const QxWChar* text, int length, CQX_ArenaByteString& result, IQX_Allocator* allocator);
