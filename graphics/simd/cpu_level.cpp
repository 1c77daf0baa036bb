#include "graphics/simd/cpu_level.h"

#include <cpuid.h>

#include <utility>

#include "graphics/simd/cpu_features.h"

CpuLevel QxHalGetCpuLevel() {
  using enum CpuLevel;
  const auto [ecx, edx] = ReadCpuFeatures();
  const std::pair<CpuLevel, bool> levels[] = {
      {Avx, ecx & bit_AVX},      {Aes, ecx & bit_AES},     {Sse42, ecx & bit_SSE4_2},
      {Sse41, ecx & bit_SSE4_1}, {Ssse3, ecx & bit_SSSE3}, {Sse3, ecx & bit_SSE3},
      {Sse2, edx & bit_SSE2},    {Sse, edx & bit_SSE},     {Mmx, edx & bit_MMX},
  };
  for (const auto& [level, present] : levels) {
    if (present)
      return level;
  }
  return None;
}

bool QxHalHasCpuLevel(uint32_t required) {
  return CpuLevelBit(QxHalGetCpuLevel()) >= required;
}
