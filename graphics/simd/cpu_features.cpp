#include "graphics/simd/cpu_features.h"

#include <cpuid.h>

CpuFeatures ReadCpuFeatures() {
  // Asked once: in a virtual machine the instruction takes longer than compositing a row.
  static const CpuFeatures features = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx) ? CpuFeatures{ecx, edx} : CpuFeatures{};
  }();
  return features;
}
