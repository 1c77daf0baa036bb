#pragma once

#include <cstdint>

enum class CpuLevel { None, Mmx, Sse, Sse2, Sse3, Ssse3, Sse41, Sse42, Aes, Avx };

// The value by which a level is asked for: 0, 1, 2, 4 and so on.
constexpr uint32_t CpuLevelBit(CpuLevel level) {
  return (1u << static_cast<int>(level)) / 2;
}

// The highest level whose own feature the processor has.
CpuLevel QxHalGetCpuLevel();
// Whether the processor has the features of every level up to the one whose bit is `required`. Code built for a
// level uses the instructions of the levels below it too, and a virtual machine may report a feature without those.
bool QxHalHasCpuLevel(uint32_t required);
