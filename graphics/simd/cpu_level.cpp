/*
 * Ranks the processor by walking its features from MMX upwards. One query reports the highest
 * feature present, passing over gaps, while the other stops at the first gap; both depend on the
 * table being in ascending order.
 */
#include "graphics/simd/cpu_level.h"

#include <cpuid.h>

#include <array>
#include <utility>

#include "graphics/simd/cpu_features.h"

namespace {

// Whether the processor has the feature of each level, from MMX up.
std::array<std::pair<CpuLevel, bool>, 9> FeaturesByLevel() {
  using enum CpuLevel;
  const auto [ecx, edx] = ReadCpuFeatures();
  return {{
      {Mmx, edx & bit_MMX},
      {Sse, edx & bit_SSE},
      {Sse2, edx & bit_SSE2},
      {Sse3, ecx & bit_SSE3},
      {Ssse3, ecx & bit_SSSE3},
      {Sse41, ecx & bit_SSE4_1},
      {Sse42, ecx & bit_SSE4_2},
      {Aes, ecx & bit_AES},
      {Avx, ecx & bit_AVX},
  }};
}

}  // namespace

CpuLevel QxHalGetCpuLevel() {
  CpuLevel highest = CpuLevel::None;
  for (const auto& [level, present] : FeaturesByLevel()) {
    if (present)
      highest = level;
  }
  return highest;
}

bool QxHalHasCpuLevel(uint32_t required) {
  CpuLevel unbroken = CpuLevel::None;
  for (const auto& [level, present] : FeaturesByLevel()) {
    if (!present)
      break;
    unbroken = level;
  }
  // Without SSE3 the walk ends at Sse2, whose bit is 4, so a request for Sse42, bit 64, fails even
  // if SSE4.2 is reported.
  return CpuLevelBit(unbroken) >= required;
}
