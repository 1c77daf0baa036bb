/*
 * Writes the operators that take a content stream from the graphics state it has reached to the
 * one wanted, and leaves out those that would change nothing. The record in current_ says what the
 * output has set so far; the Write methods compare with it, write the difference and note the new
 * value. Operators written elsewhere must therefore be made known through the Assume and Forget
 * methods. PushState and PopState save and restore the record along with q and Q. Where mutool and
 * poppler read an operator differently, the record can hold a value for each.
 */
#include "content/page/generator/state_writer.h"

#include <limits>

#include <algorithm>

#include "content/font/font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/pattern/pattern.h"
#include "document/objects/objects.h"

namespace content {
namespace {

// Notes the value and answers whether it is a change.
template <class Value>
bool Changes(std::optional<Value>& known, const Value& value) {
  // An empty optional is unequal to any value, so a value not yet known always counts as a change.
  return std::exchange(known, value) != value;
}

// Whether the field must be written to get from a payload, null when unknown, to another.
template <class Payload, class Field>
bool Differs(const Payload* current, const Payload& next, Field Payload::*field) {
  return !current || current->*field != next.*field;
}

// Every family but gray and RGB ends up with the CMYK operators, so callers pass device families
// only.
CQX_ByteStringView DeviceColorOperator(ColorFamily family, bool is_fill) {
  if (family == ColorFamily::DeviceGray)
    return is_fill ? "g " : "G ";
  if (family == ColorFamily::DeviceRGB)
    return is_fill ? "rg " : "RG ";
  return is_fill ? "k " : "K ";
}

}  // namespace

// Writes nothing. It records the values that PDF gives a page at its start, so that objects using
// them need no operators. The font is left alone, since a page starts without one.
void StateWriter::ResetToPageDefaults() {
  current_.stroke.Emplace();
  current_.general.Emplace();
  current_.colors.ResetToBlack();
  current_.char_spacing = current_.word_spacing = 0;
  current_.mode = TextRenderMode::Fill;
}

void StateWriter::PushState() {
  out_ << "q ";
  saved_.push_back(current_);
}

void StateWriter::PopState() {
  out_ << "Q ";
  // Needs an earlier PushState that is still open, as saved_ must not be empty here. Whatever was
  // noted since then is dropped, just as Q drops it in the viewer.
  current_ = std::move(saved_.back());
  saved_.pop_back();
}

void StateWriter::WriteStrokeState(const VUZE_StrokeStateRef& stroke, std::optional<float> mutool_width) {
  if (!stroke || (stroke == current_.stroke && mutool_width == current_.mutool_width))
    return;
  const auto differs = [&](auto field) { return Differs(current_.stroke.Get(), *stroke, field); };
  if (differs(&CQX_StrokeState::line_cap))
    out_ << static_cast<int32_t>(stroke->line_cap) << " J ";
  // One operator sets both, so a change of either writes both: dashes 3 and 2 with phase 0 give [3
  // 2 ] 0 d.
  if (differs(&CQX_StrokeState::dashes) || differs(&CQX_StrokeState::dash_phase)) {
    out_ << '[';
    WriteComponents(stroke->dashes);
    AppendNumber(out_ << "] ", stroke->dash_phase) << " d ";
  }
  if (differs(&CQX_StrokeState::line_join))
    out_ << static_cast<int32_t>(stroke->line_join) << " j ";
  // mutool takes the first of two widths and poppler the last. Written again where nothing changed, a width would end
  // what mutool shows of a clipping text block.
  if (differs(&CQX_StrokeState::line_width) || mutool_width != current_.mutool_width) {
    // A mutool width of 2 beside a state width of 1 gives 2 1 w. Once the mutool width is absent
    // again, a lone 1 w brings both viewers back to one width.
    if (mutool_width)
      AppendNumber(out_, *mutool_width) << ' ';
    AppendNumber(out_, stroke->line_width) << " w ";
  }
  if (differs(&CQX_StrokeState::miter_limit))
    AppendNumber(out_, stroke->miter_limit) << " M ";
  current_.stroke = stroke;
  current_.mutool_width = mutool_width;
}

void StateWriter::WriteLineWidths(float mutool, float poppler) {
  AppendNumber(out_, mutool) << ' ';
  AppendNumber(out_, poppler) << " w ";
  CQX_StrokeState unknown = current_.stroke ? *current_.stroke : CQX_StrokeState();
  // NaN is unequal to every number, itself included, so the next stroke state is sure to write its
  // width, while the other fields can still be found unchanged.
  unknown.line_width = std::numeric_limits<float>::quiet_NaN();
  current_.stroke.Emplace(std::move(unknown));
  current_.mutool_width.reset();
}

void StateWriter::WriteComponents(std::span<const float> components) {
  for (const float component : components)
    AppendNumber(out_, component) << ' ';
}

void StateWriter::WriteColorState(const VUZE_ColorStateRef& colors) {
  if (!colors || colors == current_.colors)
    return;
  // Fill and stroke are compared apart, so a change of one does not write the other again.
  for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
    const PaintColor& color = (*colors)[target];
    if (current_.colors && (*current_.colors)[target].value == color.value &&
        (*current_.colors)[target].mutool == color.mutool &&
        (*current_.colors)[target].chosen_outside == color.chosen_outside)
      continue;
    // There are three cases. Without mutool components, one ordinary colour serves both viewers.
    // With them, and an operator that poppler skips, the ordinary colour goes first and mutool's
    // then replaces it in mutool alone. Otherwise WriteMutoolColor writes a single operator that
    // holds both colours.
    if (!color.mutool->count || color.mutool->poppler_skipped)
      WriteColor(color.value, target);
    if (color.mutool->count)
      WriteMutoolColor(color, target);
  }
  current_.colors = colors;
}

// mutool takes the first components and poppler the last, or skips the operator where one of those is a name or where
// sc has more than the space takes.
void StateWriter::WriteMutoolColor(const PaintColor& color, PaintTarget target) {
  const MutoolColor& mutool = *color.mutool;
  WriteComponents(std::span(mutool.components).first(mutool.count));
  // sc selects no colour space: it reads the components in the space already in force.
  if (mutool.by_components) {
    // One component more than the space takes.
    out_ << (target == PaintTarget::Fill ? "0 sc " : "0 SC ");
    return;
  }
  // With mutool at gray 1 and poppler at gray 0 this gives 1 0 g; where poppler is to skip it, 1
  // /None g.
  if (mutool.poppler_skipped)
    out_ << "/None ";
  else
    WriteComponents(color.value.components());
  // The count of mutool's components chooses the operator for both viewers, so poppler's
  // components must suit the same family.
  const ColorFamily family = mutool.count == 1   ? ColorFamily::DeviceGray
                             : mutool.count == 3 ? ColorFamily::DeviceRGB
                                                 : ColorFamily::DeviceCMYK;
  out_ << DeviceColorOperator(family, target == PaintTarget::Fill);
}

void StateWriter::WriteColor(const VUZE_ColorValue& color, PaintTarget target) {
  const bool is_fill = target == PaintTarget::Fill;
  const VUZE_ColorSpace* space = color.space();
  if (!space && leaves_unset_colors_)
    return;
  // A colour that was never set is black, PDF's initial colour, unless LeaveUnsetColors asked to
  // inherit the one in force.
  if (!space) {
    out_ << "0 " << DeviceColorOperator(ColorFamily::DeviceGray, is_fill);
    return;
  }
  if (space->IsDevice()) {
    WriteComponents(color.components());
    out_ << DeviceColorOperator(space->family(), is_fill);
    return;
  }

  if (space->array())
    out_.AppendResource(*space->array(), ResourceType::ColorSpace);
  else
    out_ << "/Pattern";
  out_ << (is_fill ? " cs " : " CS ");
  WriteComponents(color.components());
  if (color.IsPattern()) {
    // Without a pattern object there is nothing to name: the space has been selected, and no scn
    // follows.
    if (!color.GetPattern() || !color.GetPattern()->object())
      return;
    const std::span<const float> tint = color.GetPatternComponents();
    // A component count of 4 lets at most 3 tint numbers through; the pattern's name must come
    // after them, as the last operand.
    WriteComponents(tint.first(std::min(tint.size(), space->component_count() - 1)));
    out_.AppendResource(*color.GetPattern()->object(), ResourceType::Pattern) << ' ';
  }
  out_ << (is_fill ? "scn " : "SCN ");
}

void StateWriter::WriteGeneralState(const VUZE_ExtStateRef& general) {
  if (!general || general == current_.general)
    return;
  if (Differs(current_.general.Get(), *general, &VUZE_ExtStateData::intent))
    out_ << '/' << RenderIntentName(general->intent) << " ri ";
  if (Differs(current_.general.Get(), *general, &VUZE_ExtStateData::flatness))
    AppendNumber(out_, general->flatness) << " i ";
  // Must run before the new state is noted, since it compares with the old one in current_.
  WriteExtGState(*general);
  current_.general = general;
}

// A soft mask is placed by the CTM in force when it is set (ISO 32000-1, 11.6.5.2).
void StateWriter::WriteExtGState(const VUZE_ExtStateData& general) {
  const CQX_ByteString name = ext_gstates_.GetExtGStateName(current_.general.Get(), general);
  if (name.empty())
    return;
  const PreciseMatrix matrix = Decimal(general.soft_mask_matrix);
  // The mask's matrix is put in force just for the gs and then undone by its inverse: a scale by 2
  // is followed by one by 0.5. A matrix without an inverse could not be undone, so then neither cm
  // is written.
  const std::optional<PreciseMatrix> back = general.soft_mask && !matrix.IsIdentity() ? matrix.Inverse() : std::nullopt;
  if (back)
    AppendMatrix(out_ << ' ', matrix) << " cm ";
  out_.AppendUsedName(name) << " gs ";
  if (back)
    AppendMatrix(out_ << ' ', *back) << " cm ";
}

void StateWriter::WriteTextStateOps(const VUZE_TextStateData& text,
                                    const std::optional<std::array<float, 2>>& poppler_spacing) {
  WriteFont(text, text.font_size);
  const std::array<float, 2> wanted = {text.char_spacing, text.word_spacing};
  const std::array<float, 2> for_poppler = poppler_spacing.value_or(wanted);
  std::array<std::optional<float>*, 2> known = {&current_.char_spacing, &current_.word_spacing};
  constexpr std::array<const char*, 2> kOperators = {" Tc ", " Tw "};
  // A Tc or Tw sets a spacing for both viewers: it is written again where mutool has it already and poppler has
  // another that it should not keep.
  for (size_t i = 0; i < wanted.size(); ++i) {
    // Suppose mutool already has a spacing of 2 and poppler still 0, with 2 wanted for both: the
    // operator is written again for poppler's sake. Were poppler meant to keep 0, it would not be,
    // as it would set 2 there too.
    const bool for_poppler_only =
        current_.poppler_spacing && (*current_.poppler_spacing)[i] != for_poppler[i] && for_poppler[i] == wanted[i];
    // Changes has to be called first, because it also notes the wanted value.
    if (!Changes(*known[i], wanted[i]) && !for_poppler_only)
      continue;
    AppendNumber(out_, wanted[i]) << kOperators[i];
    if (current_.poppler_spacing)
      (*current_.poppler_spacing)[i] = wanted[i];
  }
  // Once both viewers agree on both spacings, the separate record for poppler ends.
  if (current_.poppler_spacing && (*current_.poppler_spacing)[0] == current_.char_spacing &&
      (*current_.poppler_spacing)[1] == current_.word_spacing)
    current_.poppler_spacing.reset();
}

void StateWriter::AssumeSpacing(const VUZE_TextStateData& text) {
  // Taken before the new spacings overwrite the known ones, which poppler keeps. If the two were
  // apart already, poppler's older values stay; if a spacing is unknown, there is nothing to keep.
  if (!current_.poppler_spacing && current_.char_spacing && current_.word_spacing)
    current_.poppler_spacing = std::array{*current_.char_spacing, *current_.word_spacing};
  current_.char_spacing = text.char_spacing;
  current_.word_spacing = text.word_spacing;
  if (current_.poppler_spacing && *current_.poppler_spacing == std::array{text.char_spacing, text.word_spacing})
    current_.poppler_spacing.reset();
}

void StateWriter::WriteFont(const VUZE_TextStateData& text, float size) {
  // The missing name and the size are part of the choice, so the same font under another name or
  // size is written again. A null font changes nothing in the record.
  if (!text.font || !Changes(current_.font, {text.font.get(), text.missing_font_name, size}))
    return;
  if (text.missing_font_name.empty())
    out_.AppendResource(*text.font->GetFontDict(), ResourceType::Font);
  else
    out_.AppendUsedName(text.missing_font_name);
  AppendNumber(out_ << ' ', size) << " Tf ";
}

void StateWriter::WriteFont(const VUZE_Font& font, float size) {
  // The record knows a font by its address, so the font must live as long as it may be compared
  // with.
  if (!Changes(current_.font, {&font, {}, size}))
    return;
  out_.AppendResource(*font.GetFontDict(), ResourceType::Font);
  AppendNumber(out_ << ' ', size) << " Tf ";
}

void StateWriter::WriteHorizontalScale(float scale) {
  // Tz takes a percentage: a scale of 0.5 is written as 50. The record starts at 1, so a first
  // scale of 1 writes nothing.
  if (std::exchange(current_.horizontal_scale, scale) != scale)
    AppendNumber(out_, Percentage(scale)) << " Tz ";
}

void StateWriter::WriteRise(float rise) {
  if (std::exchange(current_.rise, rise) != rise)
    AppendNumber(out_, rise) << " Ts ";
}

void StateWriter::WriteRenderMode(TextRenderMode mode) {
  if (Changes(current_.mode, mode))
    out_ << static_cast<int32_t>(mode) << " Tr ";
}

}  // namespace content
