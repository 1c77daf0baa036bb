#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

// An integer that remembers whether any step on the way to it left the range of T. Plain integers of any type mix in
// and are range-checked as they do:
//
//   const CheckedSize bytes = CheckedSize(width) * height * 4;
//   if (!bytes.IsValid()) ...
template <std::integral T>
class CheckedInteger {
 public:
  static constexpr uint32_t kBelowRange = 1;
  static constexpr uint32_t kAboveRange = 2;

  constexpr CheckedInteger() = default;

  template <std::integral U>
  constexpr CheckedInteger(U value) : value_(static_cast<T>(value)), state_(RangeState(+value)) {}

  template <std::integral U>
  constexpr CheckedInteger(CheckedInteger<U> other) : CheckedInteger(other.Value()) {
    state_ |= other.State();
  }

  [[nodiscard]] constexpr bool IsValid() const { return state_ == 0; }
  // kBelowRange and kAboveRange, as they occurred.
  constexpr uint32_t State() const { return state_; }
  // The wrapped result when the value is not valid.
  constexpr T Value() const { return value_; }
  constexpr T ValueOr(T fallback) const { return IsValid() ? value_ : fallback; }
  constexpr std::optional<T> ToOptional() const { return IsValid() ? std::optional<T>(value_) : std::nullopt; }

  static constexpr CheckedInteger Add(CheckedInteger a, CheckedInteger b) {
    T sum;
    const bool overflow = __builtin_add_overflow(a.value_, b.value_, &sum);
    return Result(sum, a, b, overflow, b.IsNegative());
  }

  static constexpr CheckedInteger Subtract(CheckedInteger a, CheckedInteger b) {
    T difference;
    const bool overflow = __builtin_sub_overflow(a.value_, b.value_, &difference);
    return Result(difference, a, b, overflow, !b.IsNegative());
  }

  static constexpr CheckedInteger Multiply(CheckedInteger a, CheckedInteger b) {
    T product;
    const bool overflow = __builtin_mul_overflow(a.value_, b.value_, &product);
    return Result(product, a, b, overflow, a.IsNegative() != b.IsNegative());
  }

  // A divisor of 0 gives an invalid value.
  static constexpr CheckedInteger Divide(CheckedInteger a, CheckedInteger b) {
    const bool overflow = b.value_ == 0 || (a.value_ == std::numeric_limits<T>::min() && std::cmp_equal(b.value_, -1));
    return Result(overflow ? 0 : a.value_ / b.value_, a, b, overflow, false);
  }

  constexpr CheckedInteger operator+(CheckedInteger other) const { return Add(*this, other); }
  constexpr CheckedInteger operator-(CheckedInteger other) const { return Subtract(*this, other); }
  constexpr CheckedInteger operator*(CheckedInteger other) const { return Multiply(*this, other); }
  constexpr CheckedInteger operator/(CheckedInteger other) const { return Divide(*this, other); }
  constexpr CheckedInteger& operator+=(CheckedInteger other) { return *this = *this + other; }
  constexpr CheckedInteger& operator-=(CheckedInteger other) { return *this = *this - other; }
  constexpr CheckedInteger& operator*=(CheckedInteger other) { return *this = *this * other; }
  constexpr CheckedInteger& operator/=(CheckedInteger other) { return *this = *this / other; }

 private:
  static constexpr uint32_t RangeState(std::integral auto value) {
    if (std::in_range<T>(value))
      return 0;
    return std::cmp_less(value, 0) ? kBelowRange : kAboveRange;
  }

  static constexpr CheckedInteger Result(T value, CheckedInteger a, CheckedInteger b, bool overflow, bool downwards) {
    CheckedInteger result(value);
    result.state_ = a.state_ | b.state_;
    if (overflow)
      result.state_ |= downwards ? kBelowRange : kAboveRange;
    return result;
  }

  constexpr bool IsNegative() const { return std::cmp_less(value_, 0); }

  T value_ = 0;
  uint32_t state_ = 0;
};

using CQX_CheckedInt32 = CheckedInteger<int32_t>;
using CQX_CheckedUInt32 = CheckedInteger<uint32_t>;
using CheckedInt64 = CheckedInteger<int64_t>;
using CheckedSize = CheckedInteger<size_t>;

constexpr CQX_CheckedInt32 QxCheckedAddInt32(int32_t a, int32_t b) {
  return CQX_CheckedInt32::Add(a, b);
}
constexpr CQX_CheckedInt32 QxCheckedSubInt32(int32_t a, int32_t b) {
  return CQX_CheckedInt32::Subtract(a, b);
}
constexpr CQX_CheckedInt32 QxCheckedMulInt32(int32_t a, int32_t b) {
  return CQX_CheckedInt32::Multiply(a, b);
}
constexpr CQX_CheckedUInt32 QxCheckedAddUInt32(uint32_t a, uint32_t b) {
  return CQX_CheckedUInt32::Add(a, b);
}
constexpr CQX_CheckedUInt32 QxCheckedMulUInt32(uint32_t a, uint32_t b) {
  return CQX_CheckedUInt32::Multiply(a, b);
}

// Whether [offset, offset + size) lies inside [0, total).
constexpr bool RangeFits(CheckedInt64 offset, CheckedInt64 size, CheckedInt64 total) {
  return offset.IsValid() && size.IsValid() && total.IsValid() && offset.Value() >= 0 && size.Value() >= 0 &&
         offset.Value() <= total.Value() && size.Value() <= total.Value() - offset.Value();
}

// The smallest multiple of `step` that is not below `value`, which must not be negative.
template <std::integral T>
constexpr CheckedInteger<T> RoundUpToMultiple(CheckedInteger<T> value, std::integral auto step) {
  return (value + step - 1) / step * step;
}
