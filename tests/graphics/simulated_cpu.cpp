/*
 * Backs ReadCpuFeatures with one shared variable that a SimulatedCpu replaces for its lifetime.
 * The destructor sets the SSE4.2 default, not the previous value, so scopes must not nest.
 */
#include "tests/graphics/simulated_cpu.h"

#include <cpuid.h>

namespace {

constexpr CpuFeatures kWithSse42{bit_SSE3 | bit_SSSE3 | bit_SSE4_1 | bit_SSE4_2, bit_MMX | bit_SSE | bit_SSE2};
CpuFeatures current = kWithSse42;

}  // namespace

CpuFeatures ReadCpuFeatures() {
  return current;
}

namespace test {

SimulatedCpu::SimulatedCpu() : SimulatedCpu({bit_SSE3 | bit_SSSE3 | bit_SSE4_1, bit_MMX | bit_SSE | bit_SSE2}) {}

SimulatedCpu::SimulatedCpu(CpuFeatures features) {
  current = features;
}

SimulatedCpu::~SimulatedCpu() {
  current = kWithSse42;
}

}  // namespace test
