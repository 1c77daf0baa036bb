#pragma once

#include <nmmintrin.h>

#include <cstdint>

// The arithmetic of the vector kernels. Only files that are compiled for SSE4.2 may include this. Every division
// truncates, like those of the plain rows.
namespace simd {

// One byte of each pixel of a block, or the four bytes of each of four pixels.
using Bytes = uint8_t __attribute__((vector_size(16)));
// Half of them, widened so that the product of two fits.
using Lanes = uint16_t __attribute__((vector_size(16)));

// The colours of eight pixels.
struct ColorLanes {
  Lanes blue, green, red;
};

inline Bytes Load(const uint8_t* from) {
  return Bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

inline void Store(uint8_t* to, Bytes bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), __m128i(bytes));
}

inline Bytes SameBytes(uint8_t value) {
  return Bytes{} + value;
}

inline Lanes SameLanes(uint16_t value) {
  return Lanes{} + value;
}

// An index that makes Shuffle write zero.
inline constexpr uint8_t kNoByte = 0x80;

inline Bytes Shuffle(Bytes bytes, Bytes indexes) {
  return Bytes(_mm_shuffle_epi8(__m128i(bytes), __m128i(indexes)));
}

// Repeats the bytes of four pixels, the block's `quad`-th four, over each pixel's colour; its fourth byte becomes zero.
inline Bytes SpreadOverColor(Bytes bytes, int quad) {
  constexpr Bytes kFirstQuad{0, 0, 0, kNoByte, 1, 1, 1, kNoByte, 2, 2, 2, kNoByte, 3, 3, 3, kNoByte};
  return Shuffle(bytes, kFirstQuad + static_cast<uint8_t>(4 * quad));
}

inline Lanes Low(Bytes bytes) {
  return Lanes(_mm_unpacklo_epi8(__m128i(bytes), _mm_setzero_si128()));
}

inline Lanes High(Bytes bytes) {
  return Lanes(_mm_unpackhi_epi8(__m128i(bytes), _mm_setzero_si128()));
}

inline Bytes Narrow(Lanes low, Lanes high) {
  return Bytes(_mm_packus_epi16(__m128i(low), __m128i(high)));
}

// Applies a function of lanes to both halves of its arguments.
template <auto kFunction, class... Arguments>
inline Bytes Widened(Arguments... bytes) {
  return Narrow(kFunction(Low(bytes)...), kFunction(High(bytes)...));
}

inline Lanes Min(Lanes a, Lanes b) {
  return Lanes(_mm_min_epu16(__m128i(a), __m128i(b)));
}

inline Lanes Max(Lanes a, Lanes b) {
  return Lanes(_mm_max_epu16(__m128i(a), __m128i(b)));
}

inline bool QxHalSIMDIsZero(Bytes bytes) {
  return _mm_testz_si128(__m128i(bytes), __m128i(bytes));
}

inline __m128 LowFloats(Lanes a) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(__m128i(a), _mm_setzero_si128()));
}

inline __m128 HighFloats(Lanes a) {
  return _mm_cvtepi32_ps(_mm_unpackhi_epi16(__m128i(a), _mm_setzero_si128()));
}

// Single precision is fine enough for a 16-bit quotient never to be rounded up to a whole number.
inline Lanes DivideByFloats(Lanes a, __m128 low, __m128 high) {
  return Lanes(_mm_packus_epi32(_mm_cvttps_epi32(LowFloats(a) / low), _mm_cvttps_epi32(HighFloats(a) / high)));
}

// A divisor of 0 counts as 1, because the host may have unmasked the processor's floating-point exceptions.
inline Lanes QxHalSIMDDivLanes(Lanes a, Lanes b) {
  const Lanes divisor = Max(b, SameLanes(1));
  return DivideByFloats(a, LowFloats(divisor), HighFloats(divisor));
}

inline Lanes QxHalSIMDDivLanesByFloat(Lanes a, float divisor) {
  return DivideByFloats(a, _mm_set1_ps(divisor), _mm_set1_ps(divisor));
}

inline Lanes QxHalSIMDDiv255(Lanes a) {
  return a / 255;
}

// `a` holds bytes and `b` products of two. Taking `b` apart keeps every step within 16 bits.
inline Lanes QxHalSIMDMulDiv255x255(Lanes a, Lanes b) {
  const Lanes whole = QxHalSIMDDiv255(b);
  return QxHalSIMDDiv255(a * whole + QxHalSIMDDiv255(a * (b - whole * 255)));
}

inline Lanes QxHalSIMDMul3Div255x255(Lanes a, Lanes b, Lanes c) {
  return QxHalSIMDMulDiv255x255(a, b * c);
}

inline Lanes Scale(Lanes a, Lanes b) {
  return QxHalSIMDDiv255(a * b);
}

inline Lanes QxHalSIMDAlphaUnion(Lanes a, Lanes b) {
  return a + b - Scale(a, b);
}

// `from` at weight 0, `to` at weight 255.
inline Lanes QxHalSIMDLerp255(Lanes from, Lanes to, Lanes weight) {
  return QxHalSIMDDiv255(from * (255 - weight) + to * weight);
}

inline Lanes QxHalSIMDGray(Lanes blue, Lanes green, Lanes red) {
  return (11 * blue + 59 * green + 30 * red) / 100;
}

}  // namespace simd
