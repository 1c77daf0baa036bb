/*
 * Builds functions from PDF objects and evaluates them between two clamps. FromObject starts a
 * context, Load picks the class by type, and Init reads Domain and Range before the class reads
 * its own entries. Stitching calls Load again with the same context, so the limits cover the whole
 * tree. Evaluate clamps the inputs to the domain, lets EvaluateCore compute and clamps the results
 * to the range.
 */
#include "content/page/function/function.h"

#include <algorithm>

#include "content/page/function/exp_int_func.h"
#include "content/page/function/ps_func.h"
#include "content/page/function/sampled_func.h"
#include "content/page/function/stitch_func.h"
#include "document/objects/objects.h"

namespace {

constexpr int kMaxDepth = 32;
constexpr int kMaxFunctionsInTree = 4096;

// ISO 32000-1, table 38.
enum class FunctionType { Sampled = 0, Exponential = 2, Stitching = 3, Calculator = 4 };

std::unique_ptr<VUZE_Function> CreateFunction(FunctionType type) {
  switch (type) {
    case FunctionType::Sampled:
      return std::make_unique<VUZE_SampledFunc>();
    case FunctionType::Exponential:
      return std::make_unique<VUZE_ExpIntFunc>();
    case FunctionType::Stitching:
      return std::make_unique<VUZE_StitchFunc>();
    case FunctionType::Calculator:
      return std::make_unique<VUZE_CachedPSFunc>();
  }
  return nullptr;
}

// Also works in place, as Evaluate uses it on the outputs. Values ahead of a reversed interval are
// already written when it returns false.
bool ClampInto(std::span<const ValueRange> ranges, std::span<const float> values, std::span<float> clamped) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].min > ranges[i].max)
      return false;
    clamped[i] = ranges[i].Clamp(values[i]);
  }
  return true;
}

}  // namespace

std::vector<ValueRange> ReadValueRanges(const VUZE_Array& array, size_t count) {
  std::vector<ValueRange> ranges(count);
  for (size_t i = 0; i < count; ++i)
    ranges[i] = {array.GetNumberAt(2 * i), array.GetNumberAt(2 * i + 1)};
  return ranges;
}

float QxInterpolate(float x, ValueRange from, ValueRange to) {
  return from.min == from.max ? to.min : (x - from.min) * (to.max - to.min) / (from.max - from.min) + to.min;
}

std::unique_ptr<VUZE_Function> VUZE_Function::FromObject(const VUZE_Document* document, const VUZE_Object* object) {
  LoadContext context{document};
  return Load(object, context);
}

std::unique_ptr<VUZE_Function> VUZE_Function::Load(const VUZE_Object* object, LoadContext& context) {
  // Depth falls again after each function but the count does not, so wide trees are bounded as
  // well as deep ones.
  if (!object || !object->GetDict() || context.depth == kMaxDepth || ++context.functions_loaded > kMaxFunctionsInTree)
    return nullptr;
  std::unique_ptr<VUZE_Function> function = CreateFunction(FunctionType(object->GetDict()->GetInteger("FunctionType")));
  ++context.depth;
  const bool loaded = function && function->Init(*object->GetDirect(), context);
  --context.depth;
  return loaded ? std::move(function) : nullptr;
}

bool VUZE_Function::Init(const VUZE_Object& object, LoadContext& context) {
  const VUZE_Array* domain = object.GetDict()->GetArray("Domain");
  // Ensures at least one input, which stitching needs to read the first domain. An odd number at
  // the end is ignored: 5 numbers make 2 intervals.
  if (!domain || domain->size() < 2 || domain->size() / 2 > kMaxValues)
    return false;
  domains_ = ReadValueRanges(*domain, domain->size() / 2);
  if (const VUZE_Array* range = object.GetDict()->GetArray("Range"))
    ranges_ = ReadValueRanges(*range, range->size() / 2);
  output_count_ = ranges_.size();
  // Checked on both sides, because InitFromObject starts from the count of Range and may raise it:
  // 2 inputs with 40 ends each ask for 80 outputs.
  if (output_count_ > kMaxValues || !InitFromObject(object, context) || output_count_ > kMaxValues)
    return false;
  // Outputs beyond those of Range get the interval 0 to 0, so Evaluate turns them into 0.
  if (!ranges_.empty())
    ranges_.resize(output_count_, {0, 0});
  return true;
}

bool VUZE_Function::Evaluate(std::span<const float> inputs, std::span<float> outputs) {
  Values clamped;
  if (inputs.size() != input_count() || outputs.size() < output_count_ || !ClampInto(domains_, inputs, clamped))
    return false;
  EvaluateCore(std::span(clamped).first(inputs.size()), outputs.first(output_count_));
  return ClampInto(ranges_, outputs, outputs);
}
