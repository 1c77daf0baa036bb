#include "content/page/parser/content_interpreter.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <utility>

#include "content/resources/doc_resource_cache.h"
#include "document/parser/parser.h"

namespace {

// About the memory of a page object with a state of its own.
constexpr size_t kObjectCost = 256;

// The loader that makes an interpreter takes a want of memory as an exception.
VUZE_DocResourceCache& ResourceCacheOf(VUZE_Document& document) {
  VUZE_DocResourceCache* cache = document.GetDocResourceCache();
  if (!cache)
    throw std::bad_alloc();
  return *cache;
}

}  // namespace

struct VUZE_ContentInterpreter::Operator {
  // What an operator is skipped for, beside the number of its operands.
  enum Needs : uint8_t { kNothing, kGraphics, kMarkedContent };

  constexpr Operator(CQX_ByteStringView keyword, Handler handler, Needs needs = kNothing, uint8_t least = 0,
                     uint8_t most = OperandStack::kMaxOperands)
      : key(keyword.GetTag()), handler(handler), needs(needs), least_operands(least), most_operands(most) {}

  uint32_t key;
  Handler handler;
  Needs needs;
  uint8_t least_operands;
  uint8_t most_operands;
};

VUZE_ContentInterpreter::VUZE_ContentInterpreter(VUZE_ContentHolder& holder, ParseSession& session, Setup setup)
    : holder_(holder),
      session_(session),
      cache_(ResourceCacheOf(*holder.document())),
      resources_(setup.resources),
      options_(setup.options),
      level_(setup.level),
      is_glyph_(setup.is_glyph),
      poppler_stopped_(setup.poppler_stopped),
      drawn_in_text_block_(setup.drawn_in_text_block),
      block_text_under_matrix_(setup.block_text_under_matrix),
      parser_matrix_(setup.parser_matrix),
      bbox_(setup.bbox),
      states_(std::move(setup.states)),
      marks_(std::move(setup.marks)) {
  states_.CreateMissingStates();
  shows_unflushed_text_ = block_text_under_matrix_ != nullptr;
}

// ISO 32000-1, table A.1. BX, DP, EI, EX, ID, MP and ri change no object, and the tokenizer sees to BI.
const VUZE_ContentInterpreter::Operator* VUZE_ContentInterpreter::FindOperator(CQX_ByteStringView keyword) {
  using I = VUZE_ContentInterpreter;
  constexpr auto kFill = PaintTarget::Fill;
  constexpr auto kStroke = PaintTarget::Stroke;
  constexpr auto kAlways = Operator::kNothing;
  constexpr auto kGraphics = Operator::kGraphics;
  static constexpr Operator kOperators[] = {
      {"\"", &I::ShowSpacedTextOnNextLine},
      {"'", &I::ShowTextOnNextLine},
      {"B", &I::Paint<FillType::Winding, Stroking::Open>, kGraphics},
      {"B*", &I::Paint<FillType::EvenOdd, Stroking::Open>, kGraphics},
      {"BDC", &I::BeginMarkedContentWithProperties, Operator::kMarkedContent},
      {"BMC", &I::BeginMarkedContent, Operator::kMarkedContent},
      {"BT", &I::BeginText},
      {"CS", &I::Color<kStroke, &I::SetColorSpace>, kGraphics},
      {"Do", &I::DrawXObject},
      {"EMC", &I::EndMarkedContent, Operator::kMarkedContent},
      {"ET", &I::EndText},
      {"F", &I::Paint<FillType::Winding, Stroking::None>, kGraphics},
      {"G", &I::Color<kStroke, &I::SetGray>},
      {"J", &I::SetLineCap},
      {"K", &I::Color<kStroke, &I::SetCmyk>},
      {"M", &I::SetMiterLimit},
      {"Q", &I::RestoreState},
      {"RG", &I::Color<kStroke, &I::SetRgb>},
      {"S", &I::Paint<FillType::None, Stroking::Open>, kGraphics},
      {"SC", &I::Color<kStroke, &I::SetComponents>, kGraphics},
      {"SCN", &I::Color<kStroke, &I::SetComponentsOrPattern>, kGraphics, 1},
      {"T*", &I::NextLine},
      {"TD", &I::MoveTextAndSetLeading},
      {"TJ", &I::ShowTextWithAdjustments},
      {"TL", &I::SetLeading},
      {"Tc", &I::SetCharSpacing},
      {"Td", &I::MoveText},
      {"Tf", &I::SetFont},
      {"Tj", &I::ShowText},
      {"Tm", &I::SetTextMatrix},
      {"Tr", &I::SetRenderMode},
      {"Ts", &I::SetRise},
      {"Tw", &I::SetWordSpacing},
      {"Tz", &I::SetHorizontalScale, kAlways, 1},
      {"W", &I::Clip<FillType::Winding>, kGraphics},
      {"W*", &I::Clip<FillType::EvenOdd>, kGraphics},
      {"b", &I::Paint<FillType::Winding, Stroking::Closed>, kGraphics},
      {"b*", &I::Paint<FillType::EvenOdd, Stroking::Closed>, kGraphics},
      {"c", &I::CurveTo, kGraphics, 6},
      {"cm", &I::ConcatMatrix},
      {"cs", &I::Color<kFill, &I::SetColorSpace>, kGraphics},
      {"d", &I::SetDash, kGraphics},
      {"d0", &I::SetGlyphWidth},
      {"d1", &I::SetGlyphWidthAndBox},
      {"f", &I::Paint<FillType::Winding, Stroking::None>, kGraphics},
      {"f*", &I::Paint<FillType::EvenOdd, Stroking::None>, kGraphics},
      {"g", &I::Color<kFill, &I::SetGray>},
      {"gs", &I::SetExtGState},
      {"h", &I::ClosePath, kGraphics},
      {"i", &I::SetFlatness},
      {"j", &I::SetLineJoin},
      {"k", &I::Color<kFill, &I::SetCmyk>},
      {"l", &I::LineTo, kGraphics, 2},
      {"m", &I::MoveTo, kGraphics, 2},
      {"n", &I::Paint<FillType::None, Stroking::None>, kGraphics},
      {"q", &I::SaveState},
      {"re", &I::Rectangle, kGraphics},
      {"rg", &I::Color<kFill, &I::SetRgb>},
      {"s", &I::Paint<FillType::None, Stroking::Closed>, kGraphics},
      {"sc", &I::Color<kFill, &I::SetComponents>, kGraphics},
      {"scn", &I::Color<kFill, &I::SetComponentsOrPattern>, kGraphics, 1},
      {"sh", &I::DrawShading, kGraphics},
      {"v", &I::CurveFromCurrentPoint, kGraphics},
      {"w", &I::SetLineWidth},
      {"y", &I::CurveToSecondControl, kGraphics},
  };
  static_assert(std::ranges::is_sorted(kOperators, {}, &Operator::key));

  const uint32_t key = keyword.GetTag();
  const Operator* found = std::ranges::lower_bound(kOperators, key, {}, &Operator::key);
  return found != std::end(kOperators) && found->key == key ? found : nullptr;
}

// The operands of the operators that viewers read otherwise where the content gives others: n a number, a an array,
// N a name, s a string. Both take the last of strings and arrays, so the operators that take only those are not
// listed, but for those that show text, which poppler skips where the last operand is of another type; mutool takes
// the first name, as it does for a form, a graphics state, a colour space or a shading.
CQX_ByteStringView VUZE_ContentInterpreter::OperandsOf(CQX_ByteStringView keyword) {
  struct Shape {
    uint32_t key;
    const char* operands;
  };
  constexpr auto shape = [](CQX_ByteStringView name, const char* operands) { return Shape{name.GetTag(), operands}; };
  static constexpr Shape kShapes[] = {
      shape("\"", "nns"), shape("'", "s"),       shape("CS", "N"),      shape("Do", "N"),   shape("G", "n"),
      shape("J", "n"),    shape("K", "nnnn"),    shape("M", "n"),       shape("RG", "nnn"), shape("TD", "nn"),
      shape("TJ", "a"),   shape("TL", "n"),      shape("Tc", "n"),      shape("Td", "nn"),  shape("Tf", "Nn"),
      shape("Tj", "s"),   shape("Tm", "nnnnnn"), shape("Tr", "n"),      shape("Ts", "n"),   shape("Tw", "n"),
      shape("Tz", "n"),   shape("c", "nnnnnn"),  shape("cm", "nnnnnn"), shape("cs", "N"),   shape("d", "an"),
      shape("d0", "nn"),  shape("d1", "nnnnnn"), shape("g", "n"),       shape("gs", "N"),   shape("i", "n"),
      shape("j", "n"),    shape("k", "nnnn"),    shape("l", "nn"),      shape("m", "nn"),   shape("re", "nnnn"),
      shape("rg", "nnn"), shape("sh", "N"),      shape("v", "nnnn"),    shape("w", "n"),    shape("y", "nnnn"),
  };
  static_assert(std::ranges::is_sorted(kShapes, {}, &Shape::key));
  const uint32_t key = keyword.GetTag();
  const Shape* found = std::ranges::lower_bound(kShapes, key, {}, &Shape::key);
  return found != std::end(kShapes) && found->key == key ? CQX_ByteStringView(found->operands) : CQX_ByteStringView();
}

namespace {

// Whether an operand is of the kind that a letter of an operator's shape stands for.
bool FitsKind(const Operand& operand, char kind) {
  return kind == 'n'   ? operand.IsNumber()
         : kind == 'a' ? operand.kind == Operand::Kind::Array
         : kind == 'N' ? operand.kind == Operand::Kind::Name
                       : operand.IsString();
}

}  // namespace

// poppler takes the last operands, and skips the operator where one of those is not of the kind that it takes.
bool VUZE_ContentInterpreter::PopplerReads(CQX_ByteStringView shape) const {
  if (operands_.HasOpenContainer())
    return true;
  for (size_t i = 0; i < shape.size(); ++i) {
    const Operand& operand = operands_.Get(shape.size() - 1 - i);
    if (!FitsKind(operand, shape[i]))
      return false;
  }
  return true;
}

bool VUZE_ContentInterpreter::ReadAlike(CQX_ByteStringView shape) const {
  if (shape.empty() || operands_.HasOpenContainer())
    return true;
  const size_t count = operands_.OperandCount();
  if (count != shape.size())
    return false;
  for (size_t i = 0; i < count; ++i) {
    const Operand& operand = operands_.Get(count - 1 - i);
    if (!FitsKind(operand, shape[i]))
      return false;
  }
  return true;
}

// poppler stops a page or form at an operator with fewer operands than it takes, those of variable number aside.
size_t VUZE_ContentInterpreter::LeastForPoppler(CQX_ByteStringView keyword, CQX_ByteStringView shape) {
  if (!shape.empty())
    return shape.size();
  struct Least {
    uint32_t key;
    uint8_t operands;
  };
  constexpr auto least = [](CQX_ByteStringView name, uint8_t operands) { return Least{name.GetTag(), operands}; };
  static constexpr Least kLeast[] = {
      least("BDC", 2), least("BMC", 1), least("CS", 1), least("DP", 2), least("Do", 1),
      least("MP", 1),  least("cs", 1),  least("gs", 1), least("ri", 1), least("sh", 1),
  };
  static_assert(std::ranges::is_sorted(kLeast, {}, &Least::key));
  const uint32_t key = keyword.GetTag();
  const Least* found = std::ranges::lower_bound(kLeast, key, {}, &Least::key);
  return found != std::end(kLeast) && found->key == key ? found->operands : 0;
}

// mutool's reading: a null or a boolean clears the operands before it, and of those after it the operator takes the
// numbers in turn, with zeros for those missing, the first name and the last string or array, or an empty one where
// there is none (a name that no resource holds). False where mutool may read operands that the operator does not see.
bool VUZE_ContentInterpreter::MutoolPicks(CQX_ByteStringView shape, std::span<OperandStack::Pick> picks) const {
  using Pick = OperandStack::Pick;
  if (operands_.HasHiddenOperands() || shape.size() > picks.size())
    return false;
  const size_t count = operands_.OperandCount();
  // The operands that mutool keeps are those that Get takes below `kept`.
  size_t kept = count;
  for (size_t i = 0; i < count && kept == count; ++i) {
    if (operands_.Get(i).kind == Operand::Kind::Null || operands_.Get(i).kind == Operand::Kind::Boolean)
      kept = i;
  }
  size_t numbers = kept;
  for (size_t at = 0; at < shape.size(); ++at) {
    const char kind = shape[at];
    Pick pick{Pick::kNew, kind == 'n'   ? Operand::Kind::Integer
                          : kind == 'a' ? Operand::Kind::Array
                          : kind == 'N' ? Operand::Kind::Name
                                        : Operand::Kind::String};
    if (kind == 'n') {
      while (numbers > 0 && !operands_.Get(numbers - 1).IsNumber())
        --numbers;
      if (numbers > 0)
        pick.index = --numbers;
    } else if (kind == 'N') {
      for (size_t i = kept; i-- > 0 && pick.index == Pick::kNew;)
        pick.index = FitsKind(operands_.Get(i), kind) ? i : Pick::kNew;
    } else {
      for (size_t i = 0; i < kept && pick.index == Pick::kNew; ++i)
        pick.index = FitsKind(operands_.Get(i), kind) ? i : Pick::kNew;
    }
    picks[at] = pick;
  }
  return true;
}

bool VUZE_ContentInterpreter::ReadsNoStringInMutool(CQX_ByteStringView shape) const {
  std::array<OperandStack::Pick, kMaxShape> picks;
  return !shape.empty() && MutoolPicks(shape, picks) && picks[shape.size() - 1].index == OperandStack::Pick::kNew;
}

bool VUZE_ContentInterpreter::ReadAsMutool(CQX_ByteStringView shape) {
  if (shape.empty() || operands_.HasOpenContainer())
    return true;
  std::array<OperandStack::Pick, kMaxShape> picks;
  if (!MutoolPicks(shape, picks))
    return false;
  operands_.Reorder(std::span(picks).first(shape.size()));
  return true;
}

// Whether mutool's reading comes to poppler's: the same operands, or a move by nothing to the line's start where
// poppler skips the move and is there already.
bool VUZE_ContentInterpreter::MutoolReadsAsPoppler(CQX_ByteStringView keyword, CQX_ByteStringView shape) const {
  std::array<OperandStack::Pick, kMaxShape> picks;
  if (shape.empty() || !MutoolPicks(shape, picks))
    return false;
  const auto same = [&](const OperandStack::Pick& pick, const Operand& poppler) {
    if (pick.index != OperandStack::Pick::kNew && &operands_.Get(pick.index) == &poppler)
      return true;
    const Operand mutool = pick.index == OperandStack::Pick::kNew ? Operand{pick.kind} : operands_.Get(pick.index);
    if (mutool.IsNumber() || poppler.IsNumber())
      return mutool.IsNumber() && poppler.IsNumber() && mutool.number == poppler.number;
    return mutool.kind == poppler.kind && !mutool.IsContainer() &&
           operands_.BytesOf(mutool) == operands_.BytesOf(poppler);
  };
  if (!PopplerReads(shape)) {
    const bool moves_by_nothing = std::ranges::all_of(std::span(picks).first(shape.size()), [&](const auto& pick) {
      return pick.index == OperandStack::Pick::kNew || operands_.GetNumber(pick.index) == 0;
    });
    // Nor does text without a string or array show anything.
    if ((keyword == "Tj" || keyword == "TJ") && picks[0].index == OperandStack::Pick::kNew)
      return true;
    return keyword == "Td" && moves_by_nothing && in_text_block_ && states_.text_position == states_.line_start &&
           states_.poppler_offset == PrecisePoint{} && states_.poppler_line_offset == PrecisePoint{} &&
           !states_.mutool_matrix_of_form;
  }
  for (size_t i = 0; i < shape.size(); ++i) {
    if (!same(picks[i], operands_.Get(shape.size() - 1 - i)))
      return false;
  }
  return true;
}

// The device colour operators, whose colour notes what mutool read where it reads them otherwise.
bool VUZE_ContentInterpreter::CarriesBothReadings(CQX_ByteStringView keyword) {
  return keyword == "g" || keyword == "G" || keyword == "rg" || keyword == "RG" || keyword == "k" || keyword == "K";
}

// Neither viewer shows the flatness, or d0 and d1 outside a glyph, whatever their operands.
bool VUZE_ContentInterpreter::ShowsNothingEither(CQX_ByteStringView keyword) const {
  return keyword == "i" || (!is_glyph_ && (keyword == "d0" || keyword == "d1"));
}

namespace {

bool SameOperand(const OperandStack& one, const Operand& first, const OperandStack& other, const Operand& second) {
  return first.kind == second.kind && first.number == second.number && !first.IsContainer() &&
         one.BytesOf(first) == other.BytesOf(second);
}

}  // namespace

bool VUZE_ContentInterpreter::Wants(const Operator& found) const {
  return found.needs == Operator::kGraphics        ? !options_.text_only
         : found.needs == Operator::kMarkedContent ? options_.marked_content
                                                   : true;
}

// Whether mutool, from its operands, reads what poppler reads from its own: the last of the shape for poppler, the
// first with zeros for numbers missing or of another type for mutool; both the last names, strings and arrays.
bool VUZE_ContentInterpreter::ReadingsAgree(CQX_ByteStringView keyword, CQX_ByteStringView shape,
                                            const OperandStack& mutool) const {
  if (shape.empty()) {
    for (size_t i = 0; i < LeastForPoppler(keyword, shape); ++i) {
      if (!SameOperand(operands_, operands_.Get(i), mutool, mutool.Get(i)))
        return false;
    }
    return true;
  }
  if (!PopplerReads(shape))
    return false;
  const size_t count = mutool.OperandCount();
  for (size_t i = 0; i < shape.size(); ++i) {
    const Operand& poppler = operands_.Get(shape.size() - 1 - i);
    const Operand& read = mutool.Get(count - 1 - i);
    if (shape[i] == 'n' ? poppler.number != mutool.GetNumber(count - 1 - i)
                        : !FitsKind(read, shape[i]) || !SameOperand(operands_, poppler, mutool, read))
      return false;
  }
  return true;
}

// An operator that poppler splits off a word that mutool reads whole as an unknown operator: mutool runs nothing here.
void VUZE_ContentInterpreter::RunPopplerOnly(const Operator& found, CQX_ByteStringView keyword,
                                             CQX_ByteStringView shape) {
  if (poppler_stopped_ || ShowsNothingEither(keyword) || !Wants(found) ||
      (CarriesBothReadings(keyword) && !glyph_metrics_.colored))
    return;
  if (!operands_.HasOpenContainer() && operands_.OperandCount() < LeastForPoppler(keyword, shape)) {
    poppler_stopped_ = true;
    return;
  }
  if (keyword == "w") {
    const float before = states_.mutool_line_width.value_or(states_.stroke_state->line_width);
    if (PopplerReads(shape))
      SetLineWidth();
    return KeepMutoolLineWidth(before);
  }
  // mutool reads the path on without it.
  if (BuildsPath(keyword)) {
    StartMutoolPath();
    if (PopplerReads(shape) && operands_.OperandCount() >= found.least_operands)
      (this->*found.handler)();
    return;
  }
  if (!CarriesBothReadings(keyword)) {
    holder_.issues.disputed_operands = true;
    if (PopplerReads(shape) && operands_.OperandCount() >= found.least_operands)
      (this->*found.handler)();
    return;
  }
  // The colour is poppler's, and mutool keeps the one before it, which the writer can give only in that family.
  const PaintTarget target = std::islower(keyword[0]) ? PaintTarget::Fill : PaintTarget::Stroke;
  const PaintColor before = states_.color_state ? (*states_.color_state)[target] : PaintColor();
  MutoolColor mutool = *before.mutool;
  if (!mutool.count) {
    const VUZE_ColorSpace* space = before.value.space();
    if (!space || space->IsDevice()) {
      const std::span<const float> components = before.value.components();
      mutool.count = static_cast<uint8_t>(space ? space->component_count() : 1);
      std::copy_n(components.begin(), std::min<size_t>(components.size(), mutool.count), mutool.components.begin());
    }
  }
  // mutool shows a grey as the RGB of three such components, and as the CMYK of its complement in black alone; an RGB
  // colour as the CMYK of the complements of its components, without black.
  const size_t takes = shape.size();
  const std::array<float, 4> kept = mutool.components;
  if (mutool.count == 1 && takes == 3)
    mutool.components = {kept[0], kept[0], kept[0]};
  else if (mutool.count == 1 && takes == 4)
    mutool.components = {0, 0, 0, 1 - kept[0]};
  else if (mutool.count == 3 && takes == 4)
    mutool.components = {1 - kept[0], 1 - kept[1], 1 - kept[2], 0};
  if ((mutool.count == 1 && takes == 3) || ((mutool.count == 1 || mutool.count == 3) && takes == 4))
    mutool.count = static_cast<uint8_t>(takes);
  const bool carries = !mutool.by_components && mutool.count == takes && operands_.OperandCount() == takes;
  holder_.issues.disputed_operands |= !carries;
  if (!PopplerReads(shape))
    return;
  (this->*found.handler)();
  if (!carries)
    return;
  mutool.poppler_skipped = false;
  const PaintColor& after = (*states_.color_state)[target];
  if (!std::ranges::equal(after.value.components(), std::span(mutool.components).first(takes)))
    states_.color_state.SetMutoolColor(target, mutool);
}

// poppler takes the last operands, or skips the operator where one of those is no number; mutool takes the numbers in
// turn. Each builds its own path from then on.
void VUZE_ContentInterpreter::RunBothReadingsOfPath(const Operator& found, CQX_ByteStringView shape) {
  StartMutoolPath();
  if (PopplerReads(shape) && operands_.OperandCount() >= found.least_operands)
    (this->*found.handler)();
  if (mutool_reading_)
    tokenizer_.TakeMutoolOperands();
  if (!ReadAsMutool(shape)) {
    holder_.issues.disputed_operands = true;
    return;
  }
  RunOnMutoolPath(found.handler);
}

// The stroke state holds poppler's width, and mutool's is kept beside it, which paths stroked then are drawn in.
void VUZE_ContentInterpreter::RunBothReadingsOfLineWidth(CQX_ByteStringView shape) {
  const float before = states_.mutool_line_width.value_or(states_.stroke_state->line_width);
  if (PopplerReads(shape) && operands_.OperandCount() > 0)
    SetLineWidth();
  if (mutool_reading_)
    tokenizer_.TakeMutoolOperands();
  if (!ReadAsMutool(shape)) {
    holder_.issues.disputed_operands = true;
    return KeepMutoolLineWidth(before);
  }
  KeepMutoolLineWidth(Float(0));
}

bool VUZE_ContentInterpreter::RunOperator(CQX_ByteStringView keyword) {
  const CQX_ByteStringView shape = OperandsOf(keyword);
  if (tokenizer_.IsPopplerOnly()) {
    if (const Operator* found = FindOperator(keyword))
      RunPopplerOnly(*found, keyword, shape);
    return !session_.IsAborted();
  }
  if (!operands_.HasOpenContainer() && (operands_.OperandCount() < LeastForPoppler(keyword, shape) ||
                                        tokenizer_.HasStrayBracketAmongLast(LeastForPoppler(keyword, shape))))
    poppler_stopped_ = true;
  bool runs_in_array = true;
  if (!operands_.HasOpenContainer()) {
    // poppler takes up again after the array where mutool read on. Where nothing ran in it but the operator that mutool
    // dropped with it, mutool holds only the operands after it, which poppler takes last unless it takes an array.
    const size_t count = operands_.OperandCount();
    const bool alike = !ran_past_dropped_array_ && !shape.empty() && shape.find('a') == shape.npos &&
                       count == shape.size() + 1 && operands_.Get(shape.size()).kind == Operand::Kind::Array;
    holder_.issues.operator_in_array |= array_reading_ == ArrayReading::MutoolOutside && !alike;
    before_operator_in_array_.reset();
    array_reading_ = ArrayReading::None;
  } else if (!operands_.IsInDictionary() &&
             (!before_operator_in_array_ || operands_.OutermostContainer() != array_with_operators_)) {
    // Another array after one that held operators, with no operator between, is read as the first.
    holder_.issues.operator_in_array |= before_operator_in_array_ && array_reading_ == ArrayReading::MutoolOutside;
    before_operator_in_array_ = holder_.LastPosition();
    array_with_operators_ = operands_.OutermostContainer();
    ran_past_dropped_array_ = false;
    // Outside a text block neither runs an operator inside arrays alone; in one mutool drops an array alone and the
    // operator in it, and reads on outside any array. A dictionary open among them mutool reads otherwise.
    array_reading_ = operands_.HasOpenDictionary()         ? ArrayReading::Other
                     : !in_text_block_                     ? ArrayReading::NeitherRuns
                     : operands_.OpenContainerCount() == 1 ? ArrayReading::MutoolOutside
                                                           : ArrayReading::Other;
    holder_.issues.operator_in_array |= array_reading_ == ArrayReading::Other;
    runs_in_array = false;
  } else if (array_reading_ == ArrayReading::NeitherRuns && operands_.HasOpenDictionary()) {
    holder_.issues.operator_in_array = true;
    array_reading_ = ArrayReading::Other;
  } else if (array_reading_ == ArrayReading::NeitherRuns) {
    runs_in_array = false;
  } else if (array_reading_ == ArrayReading::MutoolOutside && operands_.OpenContainerCount() != 1) {
    // mutool is inside an array of its own here.
    holder_.issues.operator_in_array = true;
    array_reading_ = ArrayReading::Other;
  } else if (array_reading_ == ArrayReading::MutoolOutside) {
    ran_past_dropped_array_ = true;
  }
  runs_in_array |= array_reading_ == ArrayReading::Other;
  // A word before it that viewers read otherwise: past poppler's stop mutool's reading counts, else both where they
  // differ.
  bool readings_agree = false;
  if (const OperandStack* mutool = tokenizer_.mutool_operands()) {
    if (poppler_stopped_)
      tokenizer_.TakeMutoolOperands();
    else
      readings_agree = ReadingsAgree(keyword, shape, *mutool);
    mutool_reading_ = poppler_stopped_ ? nullptr : mutool;
  }
  if (const Operator* found = FindOperator(keyword)) {
    bool runs = true;
    if (poppler_stopped_) {
      if (!ReadAsMutool(shape))
        holder_.issues.disputed_operands = true;
      // mutool skips an operator that takes only names and is given fewer; what it reads for one of marked content
      // shows nothing.
      if (shape.empty() && !operands_.HasOpenContainer() && operands_.OperandCount() < LeastForPoppler(keyword, shape))
        runs = false;
    } else if (!readings_agree && (!ReadAlike(shape) || mutool_reading_) && !CarriesBothReadings(keyword) &&
               !ShowsNothingEither(keyword)) {
      runs = PopplerReads(shape);
      if ((BuildsPath(keyword) || keyword == "w") && !operands_.HasOpenContainer() && runs_in_array && Wants(*found)) {
        if (keyword == "w")
          RunBothReadingsOfLineWidth(shape);
        else
          RunBothReadingsOfPath(*found, shape);
        mutool_reading_ = nullptr;
        return !session_.IsAborted();
      }
      // A ' or " without a string that poppler skips moves mutool to the next line, as in a font that the page lacks.
      if (!runs && (keyword == "'" || keyword == "\"") && ReadsNoStringInMutool(shape)) {
        ReadAsMutool(shape);
        runs = poppler_skips_quote_ = true;
      } else {
        // Written again from one reading, it would change in the other viewer.
        holder_.issues.disputed_operands |= mutool_reading_ || !MutoolReadsAsPoppler(keyword, shape);
      }
    }
    const size_t count = operands_.OperandCount();
    // The earlier members of an array that was left open are no operands of the operator.
    const bool fits = count >= found->least_operands && (count <= found->most_operands || operands_.HasOpenContainer());
    if (runs && fits && runs_in_array && Wants(*found)) {
      (this->*found->handler)();
      if (mutool_path_ && BuildsPath(keyword))
        RunOnMutoolPath(found->handler);
    }
    poppler_skips_quote_ = false;
  }
  mutool_reading_ = nullptr;
  return !session_.IsAborted();
}

void VUZE_ContentInterpreter::OnName(CQX_ByteStringView name) {
  if (!options_.collect_names)
    return;
  const size_t known = holder_.used_names().size();
  holder_.RecordName(name);
  session_.Spend((holder_.used_names().size() - known) * kObjectCost);
}

bool VUZE_ContentInterpreter::ParseData(std::span<const uint8_t> data) {
  if (level_ > kMaxLevel) {
    holder_.issues.NoteLoss(ContentLoss::TooDeep);
    return true;
  }
  session_.Spend(data.size());
  return !session_.IsAborted() && tokenizer_.ParseData(data);
}

void VUZE_ContentInterpreter::FinishContent() {
  EndText();
  // poppler draws nothing after the bracket of an array that is left open, across later content streams.
  if (operands_.HasOpenContainer() && !operands_.IsInDictionary() && before_operator_in_array_) {
    ObjectPosition position = *before_operator_in_array_ ? *before_operator_in_array_ : holder_.FirstPosition();
    if (*before_operator_in_array_)
      holder_.NextObject(position);
    // Outside a text block mutool draws nothing of it either; where mutool dropped it, what follows is its own.
    while (position) {
      const ObjectPosition at = position;
      VUZE_GraphicsObject* object = holder_.NextObject(position);
      if (array_reading_ == ArrayReading::NeitherRuns)
        holder_.RemoveAt(at);
      else
        object->after_poppler_stop = true;
    }
    poppler_stopped_ = true;
  }
  holder_.issues.moves_text |= moves_text_;
  KeepUnusedTextClip();
  if (operands_.has_overflowed())
    holder_.issues.NoteLoss(ContentLoss::Other);
}

CQX_AffineMatrix VUZE_ContentInterpreter::Rounded(const PreciseMatrix& matrix) const {
  holder_.issues.imprecise_geometry |= !matrix.RoundsFaithfully();
  return matrix.Rounded();
}

PointF VUZE_ContentInterpreter::Rounded(PrecisePoint point) const {
  holder_.issues.imprecise_geometry |= !point.RoundsFaithfully();
  return point.Rounded();
}

VUZE_Dictionary* VUZE_ContentInterpreter::InnermostResources() const {
  const auto found = std::ranges::find_if(resources_, [](const VUZE_Dictionary* dict) { return dict != nullptr; });
  return found == resources_.end() ? nullptr : *found;
}

// Viewers go on to the enclosing resources when a form's own lack the name, so what they draw is found here too.
VUZE_Object* VUZE_ContentInterpreter::FindResourceObj(ResourceType type, CQX_ByteStringView name, size_t* found_in) {
  for (size_t i = 0; i < resources_.size(); ++i) {
    const VUZE_Dictionary* entries = resources_[i] ? resources_[i]->GetDict(ResourceTypeKey(type)) : nullptr;
    VUZE_Object* resource = entries ? entries->GetElementValue(name) : nullptr;
    if (!resource)
      continue;
    if (found_in)
      *found_in = i;
    // A form is seldom written back, and a page can hold very many.
    if (!holder_.form_stream())
      holder_.resource_names().Remember(type, *resource, name);
    return resource;
  }
  return nullptr;
}

void VUZE_ContentInterpreter::Notify(MissingResource code, ResourceType type, CQX_ByteStringView name) {
  constexpr int kNoObjectNumber = -1;
  holder_.issues.missing_resource = glyph_metrics_.resource_missing = true;
  const VUZE_Parser* parser = holder_.document()->GetParser();
  if (!parser || !parser->GetNotifyCallback())
    return;
  const VUZE_Dictionary* entries =
      InnermostResources() ? InnermostResources()->GetDict(ResourceTypeKey(type)) : nullptr;
  const uint32_t number = entries ? entries->GetRefObjNum(name) : 0;
  parser->GetNotifyCallback()(*holder_.document(), number != 0 ? static_cast<int>(number) : kNoObjectNumber,
                              static_cast<int>(code));
}

void VUZE_ContentInterpreter::SetGraphicStates(VUZE_GraphicsObject& object) {
  if (!context_ || context_->clip_path != states_.clip_path || context_->ext_state != states_.ext_state ||
      context_->marks != marks_)
    context_.Emplace(VUZE_ObjectContext{states_.clip_path, states_.ext_state, marks_, std::nullopt});
  object.SetContext(context_);
}

void VUZE_ContentInterpreter::AppendObject(std::unique_ptr<VUZE_GraphicsObject> object, size_t data_bytes) {
  session_.Spend(kObjectCost + data_bytes);
  has_unused_text_clip_ = false;
  object->after_poppler_stop = poppler_stopped_;
  const PageObjectType type = object->type();
  // What mutool clips away poppler alone draws, which a writer can give images, shadings and forms outside a text block
  // (paths are so drawn already). Text and forms carry mutool's line width beside poppler's.
  if (states_.mutool_clips_everything && type != PageObjectType::Path) {
    const bool hidden = type == PageObjectType::Image || type == PageObjectType::Shading ||
                        (type == PageObjectType::Form && !in_text_block_);
    holder_.issues.disputed_operands |= !hidden;
    if (hidden)
      object->drawn_by = VUZE_GraphicsObject::DrawnBy::Poppler;
  }
  if (type == PageObjectType::Form || type == PageObjectType::Text)
    static_cast<VUZE_TextStateObject&>(*object).mutool_line_width = states_.mutool_line_width;
  // mutool draws a path, image or shading in a text block unclipped by the text that clips there, as poppler does,
  // but within the clip of what it applied of it before; a form within a q level of its own, at which it applies it.
  // A path or shading drawn after it applied that clip, where it gathers none since, keeps where it lies in the block,
  // where a writer may draw it again; each such drawing is noted, as one written elsewhere would part the block.
  if (in_text_block_ && !pending_clip_texts_.empty() && type != PageObjectType::Text && type != PageObjectType::Empty) {
    if ((type == PageObjectType::Path || type == PageObjectType::Shading) && mutool_applied_clip_text_ &&
        !mutool_gathers_clip_text_)
      object->WritableContext().clipping_block = VUZE_ClippingBlockPlace{holder_.text_block_number(), runs_in_block_};
    NoteDrawnInClippingBlock();
  }
  holder_.Append(std::move(object));
}

void VUZE_ContentInterpreter::NoteDrawnInClippingBlock() {
  if (!std::exchange(holder_.issues.drawn_in_clipping_block, true))
    holder_.issues.drawn_in_clipping_block_at =
        (states_.text_matrix * ToHolder()).Transform(states_.text_position).Rounded();
}

void VUZE_ContentInterpreter::AppendEmptyObject() {
  auto object = std::make_unique<VUZE_EmptyObject>();
  SetGraphicStates(*object);
  AppendObject(std::move(object));
}
