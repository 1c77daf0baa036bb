#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/platform/mutex.h"

class VUZE_Array;
class VUZE_Document;
class VUZE_Object;

// A closed interval as a PDF array gives it; `min` may lie above `max`.
struct ValueRange {
  // NaN gives `min`.
  float Clamp(float value) const { return value > min ? (value < max ? value : max) : min; }

  float min = 0;
  float max = 0;
};

// The first `count` pairs of an array; numbers that are missing read as 0.
std::vector<ValueRange> ReadValueRanges(const VUZE_Array& array, size_t count);

// Maps `from` linearly onto `to`. An empty `from` maps to `to.min`.
float QxInterpolate(float x, ValueRange from, ValueRange to);

// A function of ISO 32000-1, 7.10. Evaluation keeps state, so threads that share one take its lock.
class VUZE_Function : public CQX_LockObject {
 public:
  // The most inputs, and the most outputs, of a function that loads.
  static constexpr size_t kMaxValues = 64;
  using Values = std::array<float, kMaxValues>;

  // Null for a malformed function.
  static std::unique_ptr<VUZE_Function> FromObject(const VUZE_Document* document, const VUZE_Object* object);

  virtual ~VUZE_Function() = default;

  size_t input_count() const { return domains_.size(); }
  size_t output_count() const { return output_count_; }

  // False unless there are exactly input_count() inputs and room for output_count() outputs, and when an interval of
  // the domain or range is reversed. Outputs that a faulty function does not compute keep their values.
  [[nodiscard]] bool Evaluate(std::span<const float> inputs, std::span<float> outputs);

 protected:
  // Bounds the nesting and the size of one tree of functions, which also ends cycles.
  struct LoadContext {
    const VUZE_Document* document;
    int depth = 0;
    int functions_loaded = 0;
  };

  static std::unique_ptr<VUZE_Function> Load(const VUZE_Object* object, LoadContext& context);

  virtual bool InitFromObject(const VUZE_Object& object, LoadContext& context) = 0;
  // The inputs lie in the domain.
  virtual void EvaluateCore(std::span<const float> inputs, std::span<float> outputs) = 0;

  const std::vector<ValueRange>& domains() const { return domains_; }
  const std::vector<ValueRange>& ranges() const { return ranges_; }
  void set_output_count(size_t count) { output_count_ = count; }

 private:
  bool Init(const VUZE_Object& object, LoadContext& context);

  std::vector<ValueRange> domains_;
  std::vector<ValueRange> ranges_;  // Empty without a Range.
  size_t output_count_ = 0;
};
