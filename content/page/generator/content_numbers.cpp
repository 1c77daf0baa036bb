#include "content/page/generator/content_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace content {
namespace {

constexpr int kMaxDigits = 18;
constexpr auto kPowersOfTen = [] {
  std::array<double, kMaxDigits + 1> powers{1};
  for (size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();
// "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
// Below this a double holds every integer.
constexpr double kMaxScaled = 1e15;
// Whole numbers below this have at most seven digits.
constexpr double kWholeDecimals = 1e7;
// How many numbers ReadByDigits keeps, by a hash of their bits.
constexpr int kRecentReadBits = 10;
constexpr size_t kRecentReads = size_t{1} << kRecentReadBits;
constexpr uint64_t kHashFactor = 0x9E3779B97F4A7C15;

int FractionDigits(double value, int significant_digits) {
  return std::clamp(significant_digits - 1 - DecimalExponent(value), 0, kMaxDigits);
}

// The shortest fixed notation of a number below kMaxScaled whose digits after the point are few: its digits as one
// integer, and how many of them follow the point.
struct FixedDigits {
  uint64_t digits = 0;
  int fraction_digits = 0;
};

// Found without writing the number out: the nearest decimal of each length, from one digit after the point, is the
// shortest where it is read back as the number, which dividing it by its power of ten tells exactly. None where the
// scaled number is too large to round exactly; nor for a power of two, whose shortest decimal may lie on the far side
// of a nearer one, or where a nearer decimal has a digit more before the point, which the longer notation may beat.
std::optional<FixedDigits> ShortFixedDigits(double magnitude) {
  // Below this, the rounding of the product cannot take it to another nearest integer.
  constexpr double kRoundsExactly = 0x1p51;
  constexpr double kPowerOfTwo = 0.5;
  int exponent = 0;
  if (std::frexp(magnitude, &exponent) == kPowerOfTwo)
    return std::nullopt;
  for (int digits = 1; digits <= kMaxDigits; ++digits) {
    const double scaled = magnitude * kPowersOfTen[digits];
    if (!(scaled < kRoundsExactly))
      return std::nullopt;
    const double nearest = std::nearbyint(scaled);
    if (nearest / kPowersOfTen[digits] != magnitude)
      continue;
    const auto whole = static_cast<uint64_t>(magnitude);
    const auto found = static_cast<uint64_t>(nearest);
    if (found / static_cast<uint64_t>(kPowersOfTen[digits]) != whole)
      return std::nullopt;
    return FixedDigits{found, digits};
  }
  return std::nullopt;
}

// Reads the digits of the number's fixed notation one by one, as ReadByDigits tells.
double ReadEachDigit(double value) {
  if (const std::optional<FixedDigits> fixed = ShortFixedDigits(std::fabs(value))) {
    const auto scale = static_cast<uint64_t>(kPowersOfTen[fixed->fraction_digits]);
    uint64_t rest = fixed->digits % scale;
    double read = static_cast<double>(fixed->digits / scale), weight = 0.1;
    for (uint64_t place = scale / 10; place > 0; place /= 10) {
      read += weight * static_cast<double>(rest / place);
      rest %= place;
      weight *= 0.1;
    }
    return std::signbit(value) ? -read : read;
  }
  // The fixed notation of any double below kMaxScaled, which is at least 1e-324.
  std::array<char, 360> text;
  const std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (written.ec != std::errc())
    return value;
  double read = 0, weight = 1;
  for (const char* c = text.data(); c < written.ptr; ++c) {
    if (*c == '.') {
      weight = 0.1;
    } else if (*c != '-' && weight == 1) {
      read = read * 10 + (*c - '0');
    } else if (*c != '-') {
      read += weight * (*c - '0');
      weight *= 0.1;
    }
  }
  return std::signbit(value) ? -read : read;
}

}  // namespace

int DecimalExponent(double value) {
  const double magnitude = std::fabs(value);
  int exponent = 0;
  while (exponent < kMaxDigits && magnitude >= kPowersOfTen[exponent + 1])
    ++exponent;
  while (exponent <= 0 && exponent > -kMaxDigits && magnitude * kPowersOfTen[-exponent] < 1)
    --exponent;
  return exponent;
}

double RoundToDigits(double value, int fraction_digits) {
  const double scale = kPowersOfTen[std::clamp(fraction_digits, 0, kMaxDigits)];
  const double scaled = value * scale;
  return std::fabs(scaled) < kMaxScaled ? static_cast<int64_t>(scaled + std::copysign(0.5, scaled)) / scale : value;
}

double Decimal(float value) {
  if (value == 0)
    return 0;
  // A whole number of fewer than eight digits is its own decimal, as the rounding below finds; most widths are.
  if (std::fabs(value) < kWholeDecimals && static_cast<float>(static_cast<int32_t>(value)) == value)
    return value;
  const int digits = FractionDigits(value, 7);
  const double shorter = RoundToDigits(value, digits);
  // Nine significant digits tell any two floats apart.
  return static_cast<float>(shorter) == value ? shorter : RoundToDigits(value, digits + 2);
}

PreciseMatrix Decimal(const CQX_AffineMatrix& m) {
  return {Decimal(m.a), Decimal(m.b), Decimal(m.c), Decimal(m.d), Decimal(m.e), Decimal(m.f)};
}

CQX_ByteTextBuffer& AppendFixed(CQX_ByteTextBuffer& out, double value, int fraction_digits) {
  const double magnitude = std::isnan(value) ? 0 : std::min(std::fabs(value), kPowersOfTen.back());
  int digits = std::clamp(fraction_digits, 0, kMaxDigits);
  while (digits > 0 && magnitude * kPowersOfTen[digits] >= kMaxScaled)
    --digits;
  auto scaled = static_cast<uint64_t>(magnitude * kPowersOfTen[digits] + 0.5);
  if (scaled == 0)
    return out << '0';
  for (; digits >= 3 && scaled % 1000 == 0; digits -= 3)
    scaled /= 1000;
  for (; digits > 0 && scaled % 10 == 0; --digits)
    scaled /= 10;

  std::array<char, 2 * kMaxDigits> text;
  char* const end = text.data() + text.size();
  char* begin = end;
  // Two digits at a time, from the last.
  const auto write_pair = [&begin](uint64_t pair) {
    begin -= 2;
    std::copy_n(&kDigitPairs[2 * pair], 2, begin);
  };
  constexpr uint64_t kHundred = 100;
  constexpr uint64_t kTen = 10;
  // Readers take a whole number for an integer, which must fit in 32 bits.
  if (digits > 0 || scaled > std::numeric_limits<int32_t>::max()) {
    for (; digits >= 2; digits -= 2, scaled /= kHundred)
      write_pair(scaled % kHundred);
    if (digits > 0) {
      *--begin = static_cast<char>('0' + scaled % kTen);
      scaled /= kTen;
    }
    *--begin = '.';
  }
  for (; scaled >= kHundred; scaled /= kHundred)
    write_pair(scaled % kHundred);
  if (scaled >= kTen)
    write_pair(scaled);
  else
    *--begin = static_cast<char>('0' + scaled);
  if (value < 0)
    *--begin = '-';
  return out << std::string_view(begin, end - begin);
}

CQX_ByteTextBuffer& AppendNumber(CQX_ByteTextBuffer& out, float value) {
  return value == 0 ? out << '0' : AppendFixed(out, value, std::max(3, FractionDigits(value, 7)));
}

double AppendedNumber(double value) {
  const auto single = static_cast<float>(value);
  return single == 0 || !std::isfinite(single)
             ? single
             : ReadByDigits(RoundToDigits(single, std::max(3, FractionDigits(single, 7))));
}

double ReadByDigits(double value) {
  if (value == std::trunc(value) || !(std::fabs(value) < kMaxScaled))
    return value;
  // Content repeats its numbers, and writing one out to read it again is slow, so the last ones read are kept. Only
  // zeros compare equal as two doubles, and they are whole.
  struct Read {
    double value = 0, read = 0;
  };
  thread_local std::array<Read, kRecentReads> recent;
  Read& slot = recent[(std::bit_cast<uint64_t>(value) * kHashFactor) >> (64 - kRecentReadBits)];
  if (slot.value == value)
    return slot.read;
  slot = {value, ReadEachDigit(value)};
  return slot.read;
}

bool IsWrittenExactly(float value) {
  return value == 0 || static_cast<float>(RoundToDigits(value, FractionDigits(value, 7))) == value;
}

double MatrixTerm(double term) {
  return term == 0 ? 0 : RoundToDigits(term, FractionDigits(term, 10));
}

CQX_ByteTextBuffer& AppendMatrix(CQX_ByteTextBuffer& out, const PreciseMatrix& matrix) {
  const auto append = [&out](double term) -> auto& {
    return term == 0 ? out << '0' : AppendFixed(out, term, FractionDigits(term, 10));
  };
  for (const double term : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e})
    append(term) << ' ';
  return append(matrix.f);
}

}  // namespace content
