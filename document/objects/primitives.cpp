#include "document/objects/primitives.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/geometry/rounding.h"
#include "core/text/number_text.h"
#include "document/objects/dictionary.h"
#include "document/objects/indirect_object_store.h"

namespace {

constexpr int kMaxReferenceChain = 64;
constexpr float kInt64Range = 0x1p63f;
constexpr float kInt32Range = 0x1p31f;

uint8_t CountFractionDigits(CQX_ByteStringView text) {
  const std::string_view fraction = text.substr(text.find('.') + 1);
  const auto end = std::ranges::find_if_not(fraction, [](char c) { return IsAsciiDigit(c); });
  return static_cast<uint8_t>(std::min<ptrdiff_t>(end - fraction.begin(), UINT8_MAX));
}

// The shortest text without an exponent that stands for exactly this value.
CQX_ByteString ExactText(float value) {
  char buffer[kNumberTextSize];
  const char* end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed).ptr;
  const CQX_ByteStringView text(buffer, end - buffer);
  return {text, text.find('.') == text.npos ? ".0" : ""};
}

// Digits, with a sign, summed in double and kept within the range of a float.
float LongIntegerValue(CQX_ByteStringView text) {
  double magnitude = 0;
  for (const char c : text) {
    if (IsAsciiDigit(c))
      magnitude = magnitude * 10 + (c - '0');
  }
  const float value = static_cast<float>(std::min<double>(magnitude, std::numeric_limits<float>::max()));
  return text.find('-') == text.npos ? value : -value;
}

constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
// From here on a float holds no digit after the point that a reader could have given it.
constexpr float kWithoutFraction = 1e7f;

// The decimal of `fraction_digits` digits after the point that the reader of dictionaries made `value` of: the one
// nearest it, or a neighbour, which that reader, summing the digits in floats, can also take to it.
double ReadDecimal(float value, int fraction_digits) {
  if (fraction_digits <= 0 || fraction_digits >= int(std::size(kPowersOfTen)) || !std::isfinite(value) ||
      std::fabs(value) >= kWithoutFraction)
    return value;
  const double unit = 1 / kPowersOfTen[fraction_digits];
  const double nearest = std::round(value / unit);
  for (const double step : {0.0, -1.0, 1.0}) {
    std::array<char, 48> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.*f", fraction_digits, (nearest + step) * unit);
    if (length > 0 && size_t(length) < text.size() &&
        QxByteTextToFloat(CQX_ByteStringView(text.data(), size_t(length))) == value)
      return std::strtod(text.data(), nullptr);
  }
  return value;
}

}  // namespace

VUZE_Number::VUZE_Number(CQX_ByteStringView text) : VUZE_Number() {
  const ParsedNumber number = QxParseNumber(text);
  is_integer_ = number.is_integer;
  is_long_integer_ = is_integer_ && number.integer == 0 && text.find_first_of("123456789") != text.npos;
  if (is_long_integer_) {
    // ISO 32000-1, 7.3.3 and Annex C leave the range of integers to the reader, and viewers take a longer one for a
    // real. Read as 0, one in a matrix or box would put what it places elsewhere than they show it.
    is_integer_ = false;
    real_ = LongIntegerValue(text);
  } else if (is_integer_) {
    integer_ = number.integer;
  } else {
    real_ = number.real;
    fraction_digits_ = CountFractionDigits(text);
  }
}

int32_t VUZE_Number::GetInteger() const {
  if (is_long_integer_)
    return 0;
  return is_integer_ ? static_cast<int32_t>(integer_) : SaturateToInt(real_);
}

int64_t VUZE_Number::GetInteger64() const {
  if (is_integer_ || is_long_integer_)
    return is_integer_ ? integer_ : 0;
  if (std::abs(real_) < kInt64Range)
    return static_cast<int64_t>(real_);
  return real_ > 0 ? INT64_MAX : real_ < 0 ? INT64_MIN : 0;
}

CQX_ByteString VUZE_Number::GetString() const {
  return is_integer_ ? CQX_ByteString::FromInteger(GetInteger()) : CQX_ByteString::FromFloat(real_, fraction_digits_);
}

CQX_ByteString VUZE_Number::GetWriteString() const {
  char buffer[kNumberTextSize];
  if (is_integer_)
    return QxInt64ToText(integer_, buffer);
  // The short form stops at the range of 32-bit integers.
  if (std::isfinite(real_) && std::abs(real_) >= kInt32Range)
    return ExactText(real_);
  CQX_ByteString text = GetString();
  const bool loses_digits = fraction_digits_ > 0 && std::isfinite(real_) && text.ToFloat() != real_;
  return loses_digits ? ExactText(real_) : text;
}

void VUZE_Number::SetNumber(float value) {
  is_integer_ = false;
  is_long_integer_ = false;
  real_ = value;
  MarkModified();
}

double VUZE_Number::GetDecimal() const {
  return is_integer_ ? static_cast<double>(integer_) : ReadDecimal(real_, fraction_digits_);
}

std::unique_ptr<VUZE_Number> VUZE_Number::Clone() const {
  auto copy =
      is_integer_ ? std::make_unique<VUZE_Number>(integer_) : std::make_unique<VUZE_Number>(real_, fraction_digits_);
  copy->is_long_integer_ = is_long_integer_;
  return copy;
}

void VUZE_Reference::SetRef(VUZE_IndirectObjectStore* store, uint32_t number, uint32_t generation) {
  store_ = store;
  target_number_ = number;
  target_generation_ = generation;
  MarkModified();
}

VUZE_Object* VUZE_Reference::Resolve() const {
  if (!store_)
    return nullptr;
  const auto* holder = ObjectCast<VUZE_Dictionary>(GetParent());
  const VUZE_Reference* link = this;
  for (int step = 0; step < kMaxReferenceChain; ++step) {
    VUZE_Object* target = store_->GetIndirectObject(link->target_number_, holder);
    link = ObjectCast<VUZE_Reference>(target);
    if (!link)
      return target;
  }
  return nullptr;
}
