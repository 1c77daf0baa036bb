/*
 * Writes integers and floats as text into buffers that the caller supplies. Both float writers
 * split the value into a whole part and a fraction over a power of ten, which WriteDecimal turns
 * into digits. The thread's fraction digits decide which float form is used: above 0,
 * QxFloatToText hands over to QxFloatToFixedText.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/geometry/rounding.h"
#include "core/text/number_text.h"

namespace {

// Keeps WriteDecimal within an int: a fraction below 10^8 times 10 is below 10^9, while a ninth
// digit could overflow.
constexpr int kMaxFractionDigits = 8;

thread_local int fraction_digits = 0;

// The callers' buffers are as long as the value needs, which may be less than the limit passed on here.
char* WriteInteger(char* out, std::integral auto value, int radix = 10) {
  return std::to_chars(out, out + kNumberTextSize, value, radix).ptr;
}

// Writes whole + fraction / scale without trailing zeros.
int WriteDecimal(char* buffer, bool negative, int64_t whole, int fraction, int scale, bool always_point) {
  // Comes before the sign and the point, so there is no "-0" or "0.0".
  if (whole == 0 && fraction == 0) {
    buffer[0] = '0';
    buffer[1] = '\0';
    return 1;
  }
  char* out = buffer;
  if (negative)
    *out++ = '-';
  out = WriteInteger(out, whole);
  if (fraction != 0 || always_point) {
    *out++ = '.';
    // Long division, one digit a round: 25 over 1000 gives 0, 2 and 5, thus ".025". The first
    // round always runs, which writes the ".0" of a whole number.
    do {
      fraction *= 10;
      *out++ = static_cast<char>('0' + fraction / scale);
      fraction %= scale;
    } while (fraction != 0);
  }
  return static_cast<int>(out - buffer);
}

}  // namespace

int QxIntegerToText(char* buffer, int value, uint32_t flags) {
  const int radix = flags & kIntegerHex ? 16 : 10;
  // Without kIntegerSigned, -1 in hex is "ffffffff"; with it, "-1".
  char* end = flags & kIntegerSigned ? WriteInteger(buffer, value, radix)
                                     : WriteInteger(buffer, static_cast<uint32_t>(value), radix);
  if (flags & kIntegerUpperCase)
    std::transform(buffer, end, buffer, ToAsciiUpper<char>);
  return static_cast<int>(end - buffer);
}

char* QxInt64ToText(int64_t value, char* buffer, int radix) {
  *WriteInteger(buffer, value, std::clamp(radix, 2, 16)) = '\0';
  return buffer;
}

int QxFloatToText(float value, char* buffer, int option) {
  if (fraction_digits > 0)
    return QxFloatToFixedText(value, buffer);
  constexpr int kSmallestOfSixDigits = 100000;
  const float magnitude = std::fabs(value);
  const int max_scale = magnitude > 10 ? 1000 : 1000000;
  int scale = 1;
  int scaled = QxRoundFloatToInt(magnitude);
  // 3.14159 stops at scale 100000 with 314159 and prints "3.14159". Above 10 the scale ends at
  // 1000, so 12.3456 gives 12346 and prints "12.346".
  while (scaled < kSmallestOfSixDigits && scale < max_scale) {
    scale *= 10;
    scaled = QxRoundFloatToInt(static_cast<float>(scale) * magnitude);
  }
  const bool always_point = option > 0;
  return WriteDecimal(buffer, value < 0, scaled / scale, scaled % scale, scale, always_point);
}

int QxFloatToFixedText(float value, char* buffer) {
  constexpr float kBeyondInt64 = 0x1p63f;
  const float magnitude = std::isnan(value) ? 0 : std::fabs(value);
  if (magnitude >= kBeyondInt64)
    return WriteDecimal(buffer, value < 0, std::numeric_limits<int64_t>::max(), 0, 1, true);
  int scale = 1;
  for (int i = 0; i < std::min(fraction_digits, kMaxFractionDigits); ++i)
    scale *= 10;
  const auto whole = static_cast<int64_t>(magnitude);
  // Rounding can reach the full scale, which is carried over: 1.999 with two digits has fraction
  // 100 of 100, so the whole part becomes 2 and the text "2.0".
  const int fraction = QxRoundFloatToInt(static_cast<float>(scale) * (magnitude - static_cast<float>(whole)));
  return WriteDecimal(buffer, value < 0, whole + fraction / scale, fraction % scale, scale, true);
}

int QxGetFractionDigits() {
  return fraction_digits;
}

void QxSetFractionDigits(int digits) {
  fraction_digits = digits;
}
