#pragma once

#include <memory>
#include <vector>

#include "content/page/function/function.h"

// Functions of one input, joined end to end (ISO 32000-1, 7.10.4).
class VUZE_StitchFunc final : public VUZE_Function {
 private:
  bool InitFromObject(const VUZE_Object& object, LoadContext& context) override;
  void EvaluateCore(std::span<const float> inputs, std::span<float> outputs) override;
  size_t PieceAt(float x) const;

  std::vector<std::unique_ptr<VUZE_Function>> pieces_;
  std::vector<float> bounds_;  // Both ends of the domain included.
  std::vector<ValueRange> encode_;
  // ISO 32000-2 gives the first piece its one point when the first bound is the start of the domain.
  bool first_interval_closed_ = false;
};
