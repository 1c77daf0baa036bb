/*
 * Formats numbers in a local array and appends the text through the string-view operator; wide
 * text is copied out into a string from the buffer's own allocator.
 */
#include "core/containers/text_buffer.h"

CQX_ByteTextBuffer& CQX_ByteTextBuffer::operator<<(double value) {
  char text[kNumberTextSize];
  return *this << CQX_ByteStringView(text, QxFloatToText(static_cast<float>(value), text));
}

CQX_ByteTextBuffer& CQX_ByteTextBuffer::AppendInteger(int64_t value) {
  char text[kNumberTextSize];
  return *this << CQX_ByteStringView(QxInt64ToText(value, text));
}

CQX_ArenaWideString CQX_WideTextBuffer::GetWideString() const {
  CQX_ArenaWideString copy;
  copy.Set(GetWideStringView(), GetAllocator());
  return copy;
}
