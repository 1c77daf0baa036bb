/*
 * Turns calculator programs into lists of steps and runs them on a small stack of floats. Parse
 * stores each procedure as its own list, and StepFor turns words into steps, which refer to
 * operators by their index in the tables. Execute walks a list, handing plain steps to Apply and
 * conditions to Branch, which looks back for the procedures written before them. The stack
 * outlasts a run, so the caller clears it, pushes the inputs and pops the results.
 */
#include "content/page/function/ps_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "core/geometry/rounding.h"
#include "core/text/number_text.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

constexpr int kMaxNesting = 128;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Wide enough that no integer operator overflows.
int64_t Integer(float value) {
  return SaturateToInt(value);
}

// The divisor is tested after its conversion, since dividing integers by 0 is undefined. -7 and 2
// give -3.
float Quotient(float a, float b) {
  return Integer(b) == 0 ? 0 : static_cast<float>(Integer(a) / Integer(b));
}

// The result takes the sign of the dividend: -5 and 3 give -2.
float Remainder(float a, float b) {
  return Integer(b) == 0 ? 0 : static_cast<float>(Integer(a) % Integer(b));
}

// atan2 gives -180 to 180 degrees, and the negative half moves up a full turn: -1 and 0 give -90,
// hence 270.
float Angle(float a, float b) {
  const double degrees = std::atan2(double{a}, double{b}) / kRadiansPerDegree;
  return static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

// Positive counts shift left, negative ones right. Holding the count to 32 keeps a shifted 32-bit
// value within 64 bits, and the cast then takes the low 32 bits: 7 by 3 gives 56, 1 by 32 gives 0.
float Shift(float a, float b) {
  const int64_t bits = std::clamp<int64_t>(Integer(b), -32, 32);
  return static_cast<float>(static_cast<int32_t>(bits > 0 ? Integer(a) << bits : Integer(a) >> -bits));
}

// What an operator's result is. Logical operators work bit by bit on integers and, on booleans alone, give a
// boolean: the lowest bit of the bitwise result, which is the logical one.
enum class Yields : uint8_t { Number, Boolean, Logical };

struct UnaryOperator {
  std::string_view name;
  float (*apply)(float);
  Yields yields = Yields::Number;
};

constexpr UnaryOperator kUnaryOperators[] = {
    {"neg", [](float a) { return -a; }},
    {"abs", [](float a) { return std::fabs(a); }},
    {"ceiling", [](float a) { return std::ceil(a); }},
    {"floor", [](float a) { return std::floor(a); }},
    {"round", [](float a) { return float(QxRoundFloatToInt(a)); }},
    {"truncate", [](float a) { return float(Integer(a)); }},
    {"sqrt", [](float a) { return std::sqrt(a); }},
    {"sin", [](float a) { return float(std::sin(a * kRadiansPerDegree)); }},
    {"cos", [](float a) { return float(std::cos(a * kRadiansPerDegree)); }},
    {"ln", [](float a) { return std::log(a); }},
    {"log", [](float a) { return std::log10(a); }},
    {"cvi", [](float a) { return float(Integer(a)); }},
    {"cvr", [](float a) { return a; }},
    {"not", [](float a) { return float(~Integer(a)); }, Yields::Logical},
};

struct BinaryOperator {
  std::string_view name;
  float (*apply)(float, float);
  Yields yields = Yields::Number;
};

constexpr BinaryOperator kBinaryOperators[] = {
    {"add", [](float a, float b) { return a + b; }},
    {"sub", [](float a, float b) { return a - b; }},
    {"mul", [](float a, float b) { return a * b; }},
    {"div", [](float a, float b) { return a / b; }},
    {"idiv", Quotient},
    {"mod", Remainder},
    {"atan", Angle},
    {"exp", [](float a, float b) { return std::pow(a, b); }},
    {"eq", [](float a, float b) { return float(a == b); }, Yields::Boolean},
    {"ne", [](float a, float b) { return float(a != b); }, Yields::Boolean},
    {"gt", [](float a, float b) { return float(a > b); }, Yields::Boolean},
    {"ge", [](float a, float b) { return float(a >= b); }, Yields::Boolean},
    {"lt", [](float a, float b) { return float(a < b); }, Yields::Boolean},
    {"le", [](float a, float b) { return float(a <= b); }, Yields::Boolean},
    {"and", [](float a, float b) { return float(Integer(a) & Integer(b)); }, Yields::Logical},
    {"or", [](float a, float b) { return float(Integer(a) | Integer(b)); }, Yields::Logical},
    {"xor", [](float a, float b) { return float(Integer(a) ^ Integer(b)); }, Yields::Logical},
    {"bitshift", Shift},
};

template <class Table>
std::optional<uint32_t> IndexOf(const Table& table, std::string_view name) {
  const auto found = std::ranges::find_if(table, [name](const auto& entry) { return entry.name == name; });
  return found == std::end(table) ? std::nullopt : std::optional(static_cast<uint32_t>(found - std::begin(table)));
}

VUZE_PSEngine::Value Result(float number, Yields yields, bool operands_boolean) {
  if (yields == Yields::Boolean)
    return {number, true};
  // For example, `not` on true computes ~1 = -2, whose lowest bit is 0. One plain number among the
  // operands is enough to keep the whole bitwise result.
  if (yields == Yields::Logical && operands_boolean)
    return {float(Integer(number) & 1), true};
  return {number, false};
}

}  // namespace

// Text after the brace that closes the main procedure is not read. `{ dup 0 lt { neg } if }`
// becomes list 0 with dup, 0, lt, procedure 1 and if, and list 1 with neg.
bool VUZE_PSEngine::Parse(std::span<const uint8_t> text) {
  procedures_.clear();
  VUZE_SimpleTokenizer words(text);
  return words.GetWord() == "{" && ParseProcedure(words, 0);
}

VUZE_PSEngine::Step VUZE_PSEngine::StepFor(std::string_view word) {
  static constexpr struct {
    std::string_view name;
    Step step;
  } kOthers[] = {
      {"true", {StepKind::Boolean, 1}}, {"false", {StepKind::Boolean, 0}}, {"if", {StepKind::If}},
      {"ifelse", {StepKind::IfElse}},   {"pop", {StepKind::Pop}},          {"exch", {StepKind::Exchange}},
      {"dup", {StepKind::Duplicate}},   {"copy", {StepKind::Copy}},        {"index", {StepKind::Index}},
      {"roll", {StepKind::Roll}},
  };
  if (const auto index = IndexOf(kUnaryOperators, word))
    return {StepKind::Unary, 0, *index};
  if (const auto index = IndexOf(kBinaryOperators, word))
    return {StepKind::Binary, 0, *index};
  if (const auto index = IndexOf(kOthers, word))
    return kOthers[*index].step;
  // A word in none of the tables is read as a number, so an unknown operator does not fail the
  // parse.
  return {StepKind::Constant, QxByteTextToFloat(word)};
}

bool VUZE_PSEngine::ParseProcedure(VUZE_SimpleTokenizer& words, int nesting) {
  if (nesting > kMaxNesting)
    return false;
  // An index, because nested calls append to procedures_, which can move the lists and would leave
  // a reference dangling.
  const size_t self = procedures_.size();
  procedures_.emplace_back();
  for (std::string_view word = words.GetWord(); !word.empty(); word = words.GetWord()) {
    if (word == "}")
      return true;
    if (word != "{") {
      procedures_[self].push_back(StepFor(word));
      continue;
    }
    // The nested call appends its list before anything else, so the present size is the index it
    // will get.
    procedures_[self].push_back({StepKind::Procedure, 0, static_cast<uint32_t>(procedures_.size())});
    if (!ParseProcedure(words, nesting + 1))
      return false;
  }
  return false;
}

// A procedure step serves at most one condition and nothing jumps back, so a run takes no more
// steps than the program has.
bool VUZE_PSEngine::Execute(const Procedure& procedure) {
  for (size_t i = 0; i < procedure.size(); ++i) {
    const Step& step = procedure[i];
    if (step.kind != StepKind::If && step.kind != StepKind::IfElse)
      Apply(step);
    else if (!Branch(std::span(procedure).first(i), step.kind == StepKind::If ? 1 : 2))
      return false;
  }
  return true;
}

// The procedures must stand directly before the operator, one for `if` and two for `ifelse`;
// another step in between makes this fail.
bool VUZE_PSEngine::Branch(std::span<const Step> steps_before, size_t branches) {
  if (steps_before.size() < branches)
    return false;
  const std::span<const Step> choices = steps_before.last(branches);
  if (!std::ranges::all_of(choices, [](const Step& step) { return step.kind == StepKind::Procedure; }))
    return false;
  // For `if`, a false condition gives choice 1, which is past its single branch, so nothing runs.
  const size_t choice = Integer(Pop()) != 0 ? 0 : 1;
  if (choice < branches)
    Execute(procedures_[choices[choice].index]);
  return true;
}

void VUZE_PSEngine::Apply(const Step& step) {
  if (step.kind == StepKind::Procedure)
    return;
  if (step.kind == StepKind::Constant || step.kind == StepKind::Boolean)
    return PushValue({step.constant, step.kind == StepKind::Boolean});
  // Every kind that gets here takes the top value. For Pop that is all, so it ends in the default
  // case.
  const Value top = PopValue();
  switch (step.kind) {
    case StepKind::Unary: {
      const UnaryOperator& unary = kUnaryOperators[step.index];
      return PushValue(Result(unary.apply(top.number), unary.yields, top.boolean));
    }
    case StepKind::Binary: {
      const BinaryOperator& binary = kBinaryOperators[step.index];
      const Value below = PopValue();
      // The operand pushed first is on the left: `5 3 sub` is 5 - 3.
      return PushValue(Result(binary.apply(below.number, top.number), binary.yields, below.boolean && top.boolean));
    }
    case StepKind::Exchange: {
      const Value below = PopValue();
      PushValue(top);
      return PushValue(below);
    }
    case StepKind::Duplicate:
      PushValue(top);
      return PushValue(top);
    case StepKind::Copy:
      return Copy(SaturateToInt(top.number));
    case StepKind::Index:
      return Index(SaturateToInt(top.number));
    case StepKind::Roll:
      // The turns were on top and are already taken, so the next value is the count.
      return Roll(SaturateToInt(Pop()), SaturateToInt(top.number));
    default:
      return;
  }
}

void VUZE_PSEngine::PushValue(Value value) {
  if (depth_ < kStackCapacity)
    stack_[depth_++] = value;
}

VUZE_PSEngine::Value VUZE_PSEngine::PopValue() {
  return depth_ == 0 ? Value{} : stack_[--depth_];
}

void VUZE_PSEngine::Copy(int32_t count) {
  // The count itself has left the stack by now. A negative one must be caught before the cast to
  // size_t, and a copy that does not fit is dropped whole.
  if (count < 0 || size_t(count) > depth_ || depth_ + count > kStackCapacity)
    return;
  std::copy_n(stack_.begin() + (depth_ - count), count, stack_.begin() + depth_);
  depth_ += count;
}

// 0 repeats the top value; with a, b, c on the stack, 2 pushes a.
void VUZE_PSEngine::Index(int32_t from_top) {
  if (from_top >= 0 && size_t(from_top) < depth_)
    PushValue(stack_[depth_ - 1 - from_top]);
}

void VUZE_PSEngine::Roll(int32_t count, int32_t turns) {
  if (count <= 0 || size_t(count) > depth_)
    return;
  const auto end = stack_.begin() + depth_;
  // The double remainder brings the turns into 0 to count - 1, even when negative. With a, b, c
  // and a count of 3, 1 turn gives c, a, b, while -1 becomes 2 and gives b, c, a.
  std::rotate(end - count, end - (turns % count + count) % count, end);
}
