// The operators of the general graphic state, of marked content and of Type 3 glyph metrics.

#include "content/page/parser/content_interpreter.h"
#include "content/resources/doc_resource_cache.h"
#include "document/objects/objects.h"

namespace {

// Changes the current state in `states_` that painting operators later copy into the objects they
// make. q and Q push and pop whole copies of it, while w, J, j, M, d and gs edit its stroke, text
// and extended parts. Marked content keeps a separate stack in `marks_`, which Q leaves alone.
// Both stacks are bounded, and openings past a bound are counted so that their closings still pair
// up. Type 3 metrics go to `glyph_metrics_` and are taken only inside a glyph.
constexpr size_t kMaxSavedStates = 1 << 16;
constexpr size_t kMaxMarkDepth = 256;
// About the memory of one value of a property list.
constexpr size_t kPropertyCost = 64;

// Turns glyph space units into whole thousandths, so 0.5 gives 500.
int32_t Thousandths(double glyph_units) {
  return QxRoundFloatToInt(static_cast<float>(glyph_units * 1000));
}

}  // namespace

void VUZE_ContentInterpreter::SaveState() {
  // mutool applies the clip of the text gathered within the new level, which the Q takes away again.
  if (in_text_block_ && mutool_gathers_clip_text_)
    NoteDrawnInClippingBlock();
  ApplyMutoolClipText();
  if (saved_states_.size() < kMaxSavedStates) {
    saved_states_.push_back(states_);
  } else {
    // With 65536 levels saved, a further q is only counted. The Q operators that follow use up
    // this count first, so each outer level still gets its own state back.
    ++excess_saves_;
    holder_.issues.NoteLoss(ContentLoss::Other);
  }
}

void VUZE_ContentInterpreter::RestoreState() {
  FlushText();
  if (excess_saves_ > 0) {
    --excess_saves_;
  } else if (!saved_states_.empty()) {
    // Must run while `states_` still holds the clip that the restore is about to replace.
    KeepUnusedTextClip();
    // The text place outlives Q: it is moved out before the saved state overwrites it and put back
    // afterwards, so a Q inside a text block does not move the text.
    VUZE_TextPlace place = std::move(static_cast<VUZE_TextPlace&>(states_));
    states_ = std::move(saved_states_.back());
    saved_states_.pop_back();
    static_cast<VUZE_TextPlace&>(states_) = std::move(place);
  } else {
    // poppler draws nothing more of the page, or of the form or pattern cell, after a Q with no q; mutool passes over
    // it.
    poppler_stopped_ = true;
  }
}

void VUZE_ContentInterpreter::ConcatMatrix() {
  // The new matrix stands on the left, so it applies to coordinates before the old CTM does.
  states_.ctm = MatrixOperands() * states_.ctm;
  // mutool draws the text that it gathered before the CTM changes, as at a Q.
  FlushText();
  ApplyMutoolClipText();
}

void VUZE_ContentInterpreter::SetLineWidth() {
  ApplyMutoolClipText();
  Update(states_.stroke_state, &CQX_StrokeState::line_width, Float(0));
  states_.mutool_line_width.reset();
}

void VUZE_ContentInterpreter::KeepMutoolLineWidth(float width) {
  // The separate width is held only while it differs from the one in the stroke state; empty means
  // that both agree.
  states_.mutool_line_width.reset();
  if (width != states_.stroke_state->line_width)
    states_.mutool_line_width = width;
}

void VUZE_ContentInterpreter::SetLineCap() {
  ApplyMutoolClipText();
  Update(states_.stroke_state, &CQX_StrokeState::line_cap, LineCap(SaturateToInt(Number(0))));
}

void VUZE_ContentInterpreter::SetLineJoin() {
  ApplyMutoolClipText();
  Update(states_.stroke_state, &CQX_StrokeState::line_join, LineJoin(SaturateToInt(Number(0))));
}

void VUZE_ContentInterpreter::SetMiterLimit() {
  ApplyMutoolClipText();
  Update(states_.stroke_state, &CQX_StrokeState::miter_limit, Float(0));
}

void VUZE_ContentInterpreter::SetDash() {
  ApplyMutoolClipText();
  // Operands count from the last one: in `[3 2] 1 d` the phase 1 is operand 0 and the array
  // operand 1. Without an array, neither dashes nor phase change.
  if (operands_.Get(1).kind != Operand::Kind::Array)
    return;
  std::vector<float> dashes;
  OperandStack::ForEachMember(operands_.Get(1), [&](const Operand& dash) { dashes.push_back(float(dash.number)); });
  Update(states_.stroke_state, &CQX_StrokeState::dashes, dashes);
  Update(states_.stroke_state, &CQX_StrokeState::dash_phase, Float(0));
}

void VUZE_ContentInterpreter::SetFlatness() {
  Update(states_.ext_state, &VUZE_ExtStateData::flatness, Float(0));
}

void VUZE_ContentInterpreter::SetExtGState() {
  const CQX_ByteStringView name = operands_.GetString(0);
  if (const auto* dict = ObjectCast<VUZE_Dictionary>(FindResourceObj(ResourceType::ExtGState, name)))
    ProcessExtGState(*dict);
  else
    Notify(MissingResource::ExtGState, ResourceType::ExtGState, name);
}

void VUZE_ContentInterpreter::ProcessExtGState(const VUZE_Dictionary& dict) {
  const CQX_MutexGuard guard(dict.IsIndirect() ? cache_.GetFormCache(&dict) : nullptr);
  session_.Spend(dict.size());
  // The entries are applied to a copy, and the shared state is replaced once at the end, only if
  // something differs.
  VUZE_ExtStateData state = *states_.ext_state;
  for (const auto& [key, entry] : dict) {
    VUZE_Object* value = entry->GetDirect();
    if (!value || value->Is<VUZE_Null>())
      continue;
    state.ApplyEntry(key, *value, dict);
    ApplyStrokeOrFontEntry(key, *value);
    // Follows `ApplyEntry`, which settles whether there is a mask. The matrix is taken now, so a
    // later cm does not move the mask.
    if (key == "SMask")
      state.soft_mask_matrix = state.soft_mask ? Rounded(ToHolder()) : CQX_AffineMatrix();
  }

  const bool blends = state.blend_mode > QxBlendMode::Multiply;
  holder_.content_flags.Merge({
      .uses_blend_mode = blends,
      .has_transparency = blends || state.soft_mask || state.fill_alpha < 1 || state.stroke_alpha < 1,
      .uses_overprint = state.fill_overprint || state.stroke_overprint,
      .highest_blend_mode = state.blend_mode,
  });
  if (state != *states_.ext_state)
    states_.ext_state.Emplace(std::move(state));
}

void VUZE_ContentInterpreter::ApplyStrokeOrFontEntry(CQX_ByteStringView key, const VUZE_Object& value) {
  // Null unless the value is an array, so a D or Font entry of another kind is passed over.
  const VUZE_Array* pair = value.AsArray();
  if (key == "LW") {
    Update(states_.stroke_state, &CQX_StrokeState::line_width, value.GetNumber());
    states_.mutool_line_width.reset();
  } else if (key == "LC") {
    Update(states_.stroke_state, &CQX_StrokeState::line_cap, LineCap(value.GetInteger()));
  } else if (key == "LJ") {
    Update(states_.stroke_state, &CQX_StrokeState::line_join, LineJoin(value.GetInteger()));
  } else if (key == "ML") {
    Update(states_.stroke_state, &CQX_StrokeState::miter_limit, value.GetNumber());
  } else if (key == "D" && pair && pair->GetArrayAt(0)) {
    states_.SetLineDash(*pair->GetArrayAt(0), pair->GetNumberAt(1));
    session_.Spend(pair->GetArrayAt(0)->size() * sizeof(float));
  } else if (key == "Font" && pair) {
    Update(states_.text_state, &VUZE_TextStateData::font_size, pair->GetNumberAt(1));
    // Where the first member gives no font that can be used, it is tried as the name of a font
    // resource.
    if (!UseFont(pair->GetDictAt(0)))
      FindFont(pair->GetStringViewAt(0));
  }
}

void VUZE_ContentInterpreter::BeginMarkedContent() {
  PushMark(operands_.GetString(0), nullptr);
}

// Whatever its operands, the sequence is opened: its EMC would otherwise close the enclosing one.
void VUZE_ContentInterpreter::BeginMarkedContentWithProperties() {
  const Operand& properties = operands_.Get(0);
  const bool is_named = properties.kind == Operand::Kind::Name;
  VUZE_Object* resource = is_named ? FindResourceObj(ResourceType::Properties, operands_.GetString(0)) : nullptr;
  VUZE_ContentMarkItem* item = PushMark(operands_.GetString(1), resource);
  // `item` is null past the depth limit. Only a dictionary written in place is attached here, as a
  // named one went in with `PushMark`.
  if (item && properties.IsContainer()) {
    item->SetParameter(operands_.GetObject(0));
    session_.Spend(properties.size * kPropertyCost);
  }
}

VUZE_ContentMarkItem* VUZE_ContentInterpreter::PushMark(CQX_ByteStringView tag, VUZE_Object* resource) {
  if (marks_ && marks_->items().size() == kMaxMarkDepth) {
    ++excess_marks_;
    holder_.issues.NoteLoss(ContentLoss::Other);
    return nullptr;
  }
  VUZE_ContentMarks& marks = marks_.GetWritable();
  // Charges for the marks already open, so deep nesting costs more at each step: with 10 open,
  // 640.
  session_.Spend(marks.items().size() * kPropertyCost);
  return &marks.AddItem(tag, resource);
}

void VUZE_ContentInterpreter::EndMarkedContent() {
  // The innermost sequences close first, and those are the ones that were only counted.
  if (excess_marks_ > 0) {
    --excess_marks_;
    return;
  }
  if (!marks_)
    return;
  // No page object holds this mark, so an empty object is added to carry it, before the mark is
  // removed.
  const bool has_no_object = !marks_.IsShared() && marks_->items().back().use_count() == 1;
  if (has_no_object)
    AppendEmptyObject();
  // The last mark releases the whole list, so a list that exists has at least one item and
  // `back()` above is valid.
  if (marks_->items().size() == 1)
    marks_.Release();
  else
    marks_.GetWritable().RemoveLast();
}

// Outside a glyph, as on a page or in a form, viewers pass over d0 and d1 and go on taking colours.
void VUZE_ContentInterpreter::SetGlyphWidth() {
  if (!is_glyph_)
    return;
  glyph_metrics_.colored = true;
  // In `wx wy d0` the last operand is wy, so operand 1 is wx.
  glyph_metrics_.width = Thousandths(Number(1));
}

void VUZE_ContentInterpreter::SetGlyphWidthAndBox() {
  if (!is_glyph_)
    return;
  glyph_metrics_.colored = false;
  glyph_metrics_.width = Thousandths(Number(5));
  // In `wx wy llx lly urx ury d1` operand 5 is wx and operand 0 is ury. The box therefore takes
  // llx, ury, urx, lly: left, top, right, bottom.
  glyph_metrics_.box = {Thousandths(Number(3)), Thousandths(Number(0)), Thousandths(Number(1)), Thousandths(Number(2))};
}
