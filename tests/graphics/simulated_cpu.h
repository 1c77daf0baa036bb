#pragma once

#include "graphics/simd/cpu_features.h"

namespace test {

// Stands in for the processor's identification in a program that compiles simulated_cpu.cpp. Outside its scope the
// processor has SSE4.2, as the machine must.
class SimulatedCpu {
 public:
  // One level short of what the vector rows need.
  SimulatedCpu();
  explicit SimulatedCpu(CpuFeatures features);
  ~SimulatedCpu();
};

}  // namespace test
