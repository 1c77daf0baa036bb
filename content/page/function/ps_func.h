#pragma once

#include <vector>

#include "content/page/function/function.h"
#include "content/page/function/ps_engine.h"

// A PostScript calculator function (ISO 32000-1, 7.10.5).
class VUZE_PSFunc : public VUZE_Function {
 protected:
  // False, leaving the outputs alone, when the program leaves too few values.
  bool Calculate(std::span<const float> inputs, std::span<float> outputs);

 private:
  bool InitFromObject(const VUZE_Object& object, LoadContext& context) override;

  VUZE_PSEngine engine_;
};

// Keeps its last result, since images ask for the same colour many times in a row.
class VUZE_CachedPSFunc final : public VUZE_PSFunc {
 private:
  void EvaluateCore(std::span<const float> inputs, std::span<float> outputs) override;

  std::vector<float> last_inputs_;
  std::vector<float> last_outputs_;
};
