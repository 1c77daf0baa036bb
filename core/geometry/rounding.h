#pragma once

#include <cstdint>
#include <limits>

// Truncates toward zero. Unlike a cast it is defined for every value: NaN gives 0 and the result saturates.
constexpr int32_t SaturateToInt(double value) {
  if (value != value)
    return 0;
  if (value <= std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Rounds halves away from zero; NaN gives 0 and the result saturates.
constexpr int32_t QxRoundFloatToInt(float value) {
  return SaturateToInt(value < 0 ? value - 0.5f : value + 0.5f);
}
