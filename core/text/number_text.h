#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text/string_view.h"

// Numbers to text and back, the same on every platform and in every locale.

// Room for the text of any writer below, with a terminator.
inline constexpr size_t kNumberTextSize = 72;

// Flags of QxIntegerToText. Without kIntegerSigned the value is taken as unsigned.
inline constexpr uint32_t kIntegerSigned = 1;
inline constexpr uint32_t kIntegerHex = 2;
inline constexpr uint32_t kIntegerUpperCase = 4;

// Answers the length, and writes no terminator.
int QxIntegerToText(char* buffer, int value, uint32_t flags = kIntegerSigned);
// Writes a terminated text, of at most 21 bytes in radix 10, and answers the buffer.
char* QxInt64ToText(int64_t value, char* buffer, int radix = 10);

// About six significant digits, no exponent, saturating at 2147483647; an option above 0 gives whole numbers a ".0".
// While this thread's fraction digits are set, the text is that of QxFloatToFixedText. Both answer the length; the
// text need not be terminated.
int QxFloatToText(float value, char* buffer, int option = 0);
// Rounded to this thread's fraction digits (at most 8); trailing zeros are dropped down to ".0", and zero is "0".
int QxFloatToFixedText(float value, char* buffer);

// This thread's number of fraction digits; 0, the start value, selects the six-digit form.
int QxGetFractionDigits();
void QxSetFractionDigits(int digits);

// Sets this thread's fraction digits for a scope.
class [[nodiscard]] ScopedFractionDigits {
 public:
  explicit ScopedFractionDigits(int digits) : saved_(QxGetFractionDigits()) { QxSetFractionDigits(digits); }
  ~ScopedFractionDigits() { QxSetFractionDigits(saved_); }
  ScopedFractionDigits(const ScopedFractionDigits&) = delete;
  ScopedFractionDigits& operator=(const ScopedFractionDigits&) = delete;

 private:
  int saved_;
};

// One optional sign, then decimal digits up to the first other character. The value wraps on overflow.
int32_t QxTextToInt(CQX_ByteStringView text);
int32_t QxWideTextToInt(CQX_WideStringView text);
int64_t QxTextToInt64(CQX_ByteStringView text);

// Signs, digits, a point and digits, up to the first other character. Only the first sign counts.
float QxByteTextToFloat(CQX_ByteStringView text);
// The same with at most one sign.
float QxWideTextToFloat(const QxWChar* text, int length);

// A PDF number: a real when the text holds a point, else an integer, which is 0 when it overflows 64 bits.
struct ParsedNumber {
  bool is_integer = true;
  int64_t integer = 0;
  float real = 0;
};

ParsedNumber QxParseNumber(CQX_ByteStringView text);
// Stores a float, an int64_t (when `size` is 8) or an int32_t at `value`. An integer that does not fit is 0.
void QxParseNumber(CQX_ByteStringView text, bool* is_integer, void* value, uint32_t size);
