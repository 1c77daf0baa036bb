#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class VUZE_SimpleTokenizer;

// Parses and runs the program of a PostScript calculator function (ISO 32000-1, 7.10.5). Every value is a float,
// and booleans, 1 and 0, are marked as such so that `not`, `and`, `or` and `xor` are logical on them and bitwise on
// integers. The stack never fails: a push beyond its capacity is dropped and an empty one pops 0.
class VUZE_PSEngine {
 public:
  static constexpr size_t kStackCapacity = 100;

  [[nodiscard]] bool Parse(std::span<const uint8_t> text);
  // Runs the parsed program on the stack. False when an `if` or `ifelse` lacks its procedures.
  bool Execute() { return !procedures_.empty() && Execute(procedures_.front()); }

  // A value on the stack; `boolean` marks the results of `true`, `false`, comparisons and logic on booleans.
  struct Value {
    float number = 0;
    bool boolean = false;
  };

  void Push(float value) { PushValue({value}); }
  float Pop() { return PopValue().number; }
  void ClearStack() { depth_ = 0; }
  size_t depth() const { return depth_; }

 private:
  enum class StepKind : uint8_t {
    Constant,
    Boolean,
    Procedure,
    Unary,
    Binary,
    If,
    IfElse,
    Pop,
    Exchange,
    Duplicate,
    Copy,
    Index,
    Roll
  };
  struct Step {
    StepKind kind;
    float constant = 0;
    uint32_t index = 0;  // Of the procedure, or in the table of unary or binary operators.
  };
  using Procedure = std::vector<Step>;

  static Step StepFor(std::string_view word);
  bool ParseProcedure(VUZE_SimpleTokenizer& words, int nesting);
  bool Execute(const Procedure& procedure);
  bool Branch(std::span<const Step> steps_before, size_t branches);
  void Apply(const Step& step);
  void PushValue(Value value);
  Value PopValue();
  void Copy(int32_t count);
  void Index(int32_t from_top);
  void Roll(int32_t count, int32_t turns);

  std::vector<Procedure> procedures_;  // The main procedure comes first.
  std::array<Value, kStackCapacity> stack_{};
  size_t depth_ = 0;
};
