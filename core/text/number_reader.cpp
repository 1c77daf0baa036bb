/*
 * Reads integers and reals from byte and wide text. The small helpers take a view by reference and
 * shorten it as they consume a sign, a point or digits, so each reader is a chain of such steps
 * that ends at the first character that does not fit. Integer readers wrap on overflow, except
 * QxParseNumber, which gives 0, and the float readers stop at the largest finite value.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include "core/memory/checked_integer.h"
#include "core/text/number_text.h"

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

template <class Char>
bool Take(BasicStringView<Char>& text, char wanted) {
  const bool found = !text.empty() && text.front() == wanted;
  if (found)
    text.remove_prefix(1);
  return found;
}

// True for a minus.
template <class Char>
bool TakeSign(BasicStringView<Char>& text) {
  // Takes one sign at most: after a "+" the minus is not tried, so "+-5" leaves "-5", which starts
  // with no digit and reads as 0.
  return !Take(text, '+') && Take(text, '-');
}

// Feeds the value of each leading digit to `consume`.
template <class Char>
void TakeDigits(BasicStringView<Char>& text, auto consume) {
  for (; !text.empty() && IsAsciiDigit(text.front()); text.remove_prefix(1))
    consume(text.front() - '0');
}

template <class Char>
int64_t ReadWrappingInteger(BasicStringView<Char> text) {
  const bool negative = TakeSign(text);
  // Unsigned, because its overflow is defined to wrap: 18446744073709551617, which is 2^64 + 1,
  // reads as 1.
  uint64_t value = 0;
  TakeDigits(text, [&](int digit) { value = value * 10 + digit; });
  return static_cast<int64_t>(negative ? -value : value);
}

float ReadMagnitude(CQX_ByteStringView text) {
  static constexpr float kWeights[] = {1e-1f, 1e-2f, 1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-8f, 1e-9f, 1e-10f};
  // Kept because the steps below move `text` on; from here to the final text.data() lies exactly
  // the number that was scanned.
  const char* const start = text.data();
  float value = 0;
  TakeDigits(text, [&](int digit) { value = value * 10 + static_cast<float>(digit); });
  size_t decimals = 0;
  if (Take(text, '.')) {
    TakeDigits(text, [&](int digit) {
      if (decimals < std::size(kWeights))
        value += static_cast<float>(digit) * kWeights[decimals];
      ++decimals;
    });
  }
  // Long fractions get the exact conversion, which leaves the value alone when it is out of range.
  if (decimals > std::size(kWeights))
    std::from_chars(start, text.data(), value, std::chars_format::fixed);
  // A long run of digits can reach infinity, which is brought down to the largest float.
  return std::min(value, kLargestFloat);
}

}  // namespace

int32_t QxTextToInt(CQX_ByteStringView text) {
  return static_cast<int32_t>(ReadWrappingInteger(text));
}

int32_t QxWideTextToInt(CQX_WideStringView text) {
  return static_cast<int32_t>(ReadWrappingInteger(text));
}

int64_t QxTextToInt64(CQX_ByteStringView text) {
  return ReadWrappingInteger(text);
}

float QxByteTextToFloat(CQX_ByteStringView text) {
  // Only the first character decides the sign, and the loop skips the rest of the run: "--5" is -5
  // and "+-5" is 5.
  const bool negative = text.starts_with('-');
  while (Take(text, '-') || Take(text, '+')) {
  }
  if (text.empty())
    return 0;
  const float magnitude = ReadMagnitude(text);
  return negative ? -magnitude : magnitude;
}

float QxWideTextToFloat(const QxWChar* text, int length) {
  CQX_WideStringView rest(text, length);
  const bool negative = TakeSign(rest);
  double whole = 0;
  TakeDigits(rest, [&](int digit) { whole = whole * 10 + digit; });
  float fraction = 0;
  float weight = 0.1f;
  if (Take(rest, '.')) {
    TakeDigits(rest, [&](int digit) {
      fraction += weight * static_cast<float>(digit);
      weight *= 0.1f;
    });
  }
  // The whole part is capped while still a double, since converting one beyond the float range is
  // undefined.
  const float magnitude = static_cast<float>(std::min<double>(whole, kLargestFloat)) + fraction;
  return negative ? -magnitude : magnitude;
}

ParsedNumber QxParseNumber(CQX_ByteStringView text) {
  // Tokens are a few bytes long, too short for the library's search to pay off.
  if (std::find(text.begin(), text.end(), '.') != text.end())
    return {.is_integer = false, .real = QxByteTextToFloat(text)};
  const bool negative = TakeSign(text);
  // Gathered without the sign, so the limit is 9223372036854775807 for either sign, and a larger
  // magnitude gives 0.
  CheckedInt64 magnitude;
  TakeDigits(text, [&](int digit) { magnitude = magnitude * 10 + digit; });
  return {.integer = negative ? -magnitude.ValueOr(0) : magnitude.ValueOr(0)};
}

void QxParseNumber(CQX_ByteStringView text, bool* is_integer, void* value, uint32_t size) {
  const ParsedNumber number = QxParseNumber(text);
  // memcpy lets `value` have any alignment. The size matters only for integers: with 4,
  // "3000000000" stores 0 instead of a wrapped value, and a real is stored as a float whatever the
  // size.
  const auto store = [value](auto result) { std::memcpy(value, &result, sizeof result); };
  *is_integer = number.is_integer;
  if (!number.is_integer)
    store(number.real);
  else if (size == sizeof(int64_t))
    store(number.integer);
  else
    store(CQX_CheckedInt32(number.integer).ValueOr(0));
}

template <class Char>
int BasicStringView<Char>::ToInteger() const {
  return static_cast<int>(ReadWrappingInteger(*this));
}

template <class Char>
float BasicStringView<Char>::ToFloat() const {
  if constexpr (kIsBytes)
    return QxByteTextToFloat(*this);
  else
    return QxWideTextToFloat(this->data(), GetLength());
}

// The templates are defined in this file, so both kinds must be instantiated here for callers
// elsewhere to link.
template int CQX_ByteStringView::ToInteger() const;
template int CQX_WideStringView::ToInteger() const;
template float CQX_ByteStringView::ToFloat() const;
template float CQX_WideStringView::ToFloat() const;
