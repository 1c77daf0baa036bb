/*
 * Interpolates each output between two end values, weighted by the input raised to a fixed power.
 */
#include "content/page/function/exp_int_func.h"

#include <cmath>

#include "document/objects/objects.h"

bool VUZE_ExpIntFunc::InitFromObject(const VUZE_Object& object, LoadContext&) {
  const VUZE_Dictionary& dict = *object.GetDict();
  const VUZE_Array* c0 = dict.GetArray("C0");
  const VUZE_Array* c1 = dict.GetArray("C1");
  // Range decides the number of ends, then C0, and with neither there is one.
  const size_t count = output_count() != 0 ? output_count() : c0 ? c0->size() : 1;
  for (size_t j = 0; j < count; ++j)
    ends_.push_back({c0 ? c0->GetNumberAt(j) : 0, c1 ? c1->GetNumberAt(j) : 1});
  exponent_ = dict.GetNumber("N");
  // EvaluateCore writes all ends for one input before the next, so 2 inputs and 3 ends fill 6
  // outputs.
  set_output_count(count * input_count());
  return true;
}

void VUZE_ExpIntFunc::EvaluateCore(std::span<const float> inputs, std::span<float> outputs) {
  auto output = outputs.begin();
  for (const float input : inputs) {
    const float weight = std::pow(input, exponent_);
    for (const ValueRange& end : ends_)
      *output++ = end.min + weight * (end.max - end.min);
  }
}
