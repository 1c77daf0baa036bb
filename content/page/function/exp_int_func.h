#pragma once

#include <vector>

#include "content/page/function/function.h"

// Exponential interpolation (ISO 32000-1, 7.10.3). Each input gives a whole set of outputs.
class VUZE_ExpIntFunc final : public VUZE_Function {
 private:
  bool InitFromObject(const VUZE_Object& object, LoadContext& context) override;
  void EvaluateCore(std::span<const float> inputs, std::span<float> outputs) override;

  float exponent_ = 0;
  std::vector<ValueRange> ends_;  // From C0 to C1.
};
