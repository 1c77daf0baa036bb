/*
 * Runs a calculator program on its engine's stack, pushing the inputs in order and popping the
 * outputs, and repeats the last result while the inputs stay the same.
 */
#include "content/page/function/ps_func.h"

#include <algorithm>

#include "document/objects/stream_reader.h"

bool VUZE_PSFunc::InitFromObject(const VUZE_Object& object, LoadContext&) {
  constexpr int64_t kMaxProgramSize = 1 << 20;
  VUZE_StreamReader reader;
  reader.SetSizeLimit(kMaxProgramSize);
  return reader.LoadAllData(object.AsStream()) && engine_.Parse(reader.Span());
}

bool VUZE_PSFunc::Calculate(std::span<const float> inputs, std::span<float> outputs) {
  engine_.ClearStack();
  for (const float input : inputs)
    engine_.Push(input);
  engine_.Execute();
  if (engine_.depth() < outputs.size())
    return false;
  // The last output is on top, so they are filled from the back; surplus values below them are
  // ignored.
  std::generate(outputs.rbegin(), outputs.rend(), [this] { return engine_.Pop(); });
  return true;
}

void VUZE_CachedPSFunc::EvaluateCore(std::span<const float> inputs, std::span<float> outputs) {
  // Cannot match before the first success, as there is at least one input.
  if (std::ranges::equal(inputs, last_inputs_)) {
    std::ranges::copy(last_outputs_, outputs.begin());
  } else if (Calculate(inputs, outputs)) {
    last_inputs_.assign(inputs.begin(), inputs.end());
    last_outputs_.assign(outputs.begin(), outputs.end());
  }
}
