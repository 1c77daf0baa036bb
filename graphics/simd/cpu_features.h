#pragma once

#include <cstdint>

// The feature words of the processor's identification leaf 1.
struct CpuFeatures {
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// Alone in its source file, so that a test program can link another processor in its place.
CpuFeatures ReadCpuFeatures();
