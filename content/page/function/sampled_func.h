#pragma once

#include <vector>

#include "content/page/function/function.h"
#include "core/memory/heap_array.h"

// A table of samples with multilinear interpolation between them (ISO 32000-1, 7.10.2).
class VUZE_SampledFunc final : public VUZE_Function {
 private:
  struct Axis {
    ValueRange encode;
    uint32_t size = 0;
    uint64_t stride = 0;  // In samples.
  };

  bool InitFromObject(const VUZE_Object& object, LoadContext& context) override;
  void EvaluateCore(std::span<const float> inputs, std::span<float> outputs) override;
  // Blends the neighbours of `sample` along the first `fractions.size()` axes.
  float Interpolate(uint64_t sample, std::span<const float> fractions) const;

  std::vector<Axis> axes_;
  std::vector<ValueRange> decode_;
  uint32_t bits_per_sample_ = 0;
  HeapBytes samples_;
};
