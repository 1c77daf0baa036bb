/*
 * Names the digits and group sizes of base-85 text, where '!' counts 0 and 'u' 84.
 */
#pragma once

#include <cstdint>

// The alphabet of ISO 32000-1, 7.4.3.
namespace ascii85 {

inline constexpr uint32_t kBase = 85;
inline constexpr uint8_t kFirstDigit = '!';
inline constexpr uint8_t kLastDigit = 'u';
inline constexpr uint8_t kZeroGroup = 'z';
inline constexpr int kGroupBytes = 4;
inline constexpr int kGroupDigits = 5;

}  // namespace ascii85
