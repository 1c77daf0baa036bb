// The text operators (ISO 32000-1, 9.3 and 9.4).

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/font/cid_font.h"
#include "content/font/type3_font.h"
#include "content/page/parser/content_interpreter.h"
#include "content/resources/doc_resource_cache.h"
#include "document/objects/objects.h"

void VUZE_ContentInterpreter::BeginText() {
  in_text_block_ = moves_text_ = has_own_text_place_ = true;
  FlushText();
  states_.mutool_matrix_of_form = false;
  states_.poppler_form_offset = states_.poppler_form_line_offset = std::nullopt;
  states_.poppler_form_matrix.reset();
  holder_.BeginTextBlock();
  runs_in_block_ = 0;
  mutool_gathers_clip_text_ = mutool_applied_clip_text_ = mutool_clips_anew_ = false;
  states_.text_matrix = {};
  states_.text_position = states_.line_start = {};
  states_.moves_since_matrix = 0;
  states_.line_moves = std::make_shared<VUZE_TextObject::LineMoves>();
  states_.line_shows_text = false;
  states_.summed_line = SummedLine{};
  states_.summed_position = SummedPosition{};
  states_.poppler_line_offset = {};
  states_.StartLineShift();
  states_.skipped_line_move = false;
  adjustment_since_text_ = 0;
  adjusted_from_.reset();
}

void VUZE_ContentInterpreter::EndText() {
  in_text_block_ = false;
  FlushText();
  if (pending_clip_texts_.empty())
    return;
  const bool only_clips = std::ranges::any_of(
      pending_clip_texts_, [](const auto& text) { return text->text_state->mode == TextRenderMode::Clip; });
  if (states_.clip_path.AppendTexts(std::exchange(pending_clip_texts_, {})))
    has_unused_text_clip_ |= only_clips && !options_.text_only;
  else
    holder_.issues.NoteLoss(ContentLoss::Other);
}

void VUZE_ContentInterpreter::NoteUseOfBlockPlace() {
  if (drawn_in_text_block_ && !has_own_text_place_)
    states_.uses_place_of_block = true;
}

void VUZE_ContentInterpreter::FlushText() {
  shows_unflushed_text_ = false;
}

void VUZE_ContentInterpreter::ApplyMutoolClipText() {
  if (!in_text_block_ || !std::exchange(mutool_gathers_clip_text_, false))
    return;
  mutool_applied_clip_text_ = mutool_clips_anew_ = true;
}

// Such text can be searched and copied even when it clips nothing, so it must not vanish with its clip.
void VUZE_ContentInterpreter::KeepUnusedTextClip() {
  if (has_unused_text_clip_)
    AppendEmptyObject();
}

void VUZE_ContentInterpreter::SetCharSpacing() {
  Update(states_.text_state, &VUZE_TextStateData::char_spacing, Float(0));
  states_.poppler_char_spacing = Float(0);
}

void VUZE_ContentInterpreter::SetWordSpacing() {
  Update(states_.text_state, &VUZE_TextStateData::word_spacing, Float(0));
  states_.poppler_word_spacing = Float(0);
}

void VUZE_ContentInterpreter::SetRenderMode() {
  const auto mode = TextRenderMode(SaturateToInt(Number(0)));
  if (mode >= TextRenderMode::Fill && mode <= TextRenderMode::Clip)
    Update(states_.text_state, &VUZE_TextStateData::mode, mode);
}

void VUZE_ContentInterpreter::SetFont() {
  Update(states_.text_state, &VUZE_TextStateData::font_size, Float(0));
  FindFont(operands_.GetString(1));
}

namespace {

float WidestOf(const VUZE_Object* object) {
  const auto* number = ObjectCast<VUZE_Number>(object);
  return number ? std::abs(number->GetNumber()) : 0;
}

// Each viewer shows the text of a font that cannot be used in a font of its own, whose widths lie within an em, or by
// the widths that the dictionary, its descriptor or its descendant gives.
float WidestAdvanceOfUnusable(const VUZE_Dictionary& dict) {
  float widest = 1000;
  if (const VUZE_Array* widths = dict.GetArray("Widths")) {
    for (size_t i = 0; i < widths->size(); ++i)
      widest = std::max(widest, WidestOf(widths->GetElementValue(i)));
  }
  const auto descriptor_of = [&](const VUZE_Dictionary& font) {
    if (const VUZE_Dictionary* descriptor = font.GetDict("FontDescriptor"))
      widest = std::max(widest, WidestOf(descriptor->GetElementValue("MissingWidth")));
  };
  descriptor_of(dict);
  const VUZE_Array* descendants = dict.GetArray("DescendantFonts");
  for (size_t d = 0; descendants && d < descendants->size(); ++d) {
    const VUZE_Dictionary* descendant = descendants->GetDictAt(d);
    if (!descendant)
      continue;
    descriptor_of(*descendant);
    widest = std::max(widest, WidestOf(descendant->GetElementValue("DW")));
    // Of `c [w ...]` the numbers in brackets, and of `first last w` the third.
    const VUZE_Array* w = descendant->GetArray("W");
    for (size_t i = 0; w && i < w->size(); ++i) {
      if (const VUZE_Array* list = w->GetArrayAt(i + 1)) {
        for (size_t j = 0; j < list->size(); ++j)
          widest = std::max(widest, WidestOf(list->GetElementValue(j)));
        ++i;
      } else {
        widest = std::max(widest, WidestOf(w->GetElementValue(i + 2)));
        i += 2;
      }
    }
  }
  return std::isfinite(widest) ? widest : std::numeric_limits<float>::max();
}

}  // namespace

void VUZE_ContentInterpreter::FindFont(CQX_ByteStringView name) {
  size_t found_in = 0;
  VUZE_Object* resource = FindResourceObj(ResourceType::Font, name, &found_in);
  auto* font_dict = ObjectCast<VUZE_Dictionary>(resource);
  // Viewers show the text of a font whose CMap they do not know as that of a font that the resources lack.
  if (font_dict && VUZE_CIDFont::NamesNoCMap(*font_dict))
    font_dict = nullptr;
  if (UseFont(font_dict)) {
    // mutool looks in the holder's own resources alone, and shows text of a font that they lack in Times-Roman.
    const bool borrowed = (found_in > 0 && resources_[found_in] != resources_[0]) || holder_.FindsNoName();
    if (borrowed != static_cast<bool>(states_.text_state->font_borrowed_instead))
      Update(states_.text_state, &VUZE_TextStateData::font_borrowed_instead,
             borrowed ? ResourceRef<VUZE_Font>(VUZE_Font::StandardFont(holder_.document(), "Times-Roman"))
                      : ResourceRef<VUZE_Font>());
    return;
  }
  if (font_dict && !holder_.issues.unusable_font)
    holder_.issues.unusable_font_object = font_dict->GetObjNum();
  holder_.issues.unusable_font |= font_dict != nullptr;
  Notify(MissingResource::Font, ResourceType::Font, name);
  // Where the resources name no font, mutool shows the text in Times-Roman, or in the font that a stream's dictionary
  // makes, and poppler shows nothing; a dictionary of no font that can be used both read as Helvetica.
  auto* stream = ObjectCast<VUZE_Stream>(resource);
  if (!stream || !UseFont(stream->GetDict()))
    states_.text_state.SetFont(VUZE_Font::StandardFont(holder_.document(), font_dict ? "Helvetica" : "Times-Roman"));
  VUZE_TextStateData& state = states_.text_state.GetWritable();
  state.missing_font_name = name;
  state.font_not_found = !font_dict;
  state.unusable_font_widest = font_dict ? WidestAdvanceOfUnusable(*font_dict) : 0;
}

bool VUZE_ContentInterpreter::UseFont(VUZE_Dictionary* font_dict) {
  ResourceRef<VUZE_Font> font = cache_.GetFont(font_dict);
  if (!font)
    return false;
  if (VUZE_Type3Font* type3 = font->AsType3()) {
    type3->SetPageResources(InnermostResources());
    type3->FillMissingMetrics();
  }
  if (font != states_.text_state->font)
    states_.text_state.SetFont(std::move(font));
  return true;
}

void VUZE_ContentInterpreter::MoveLine(double dx, double dy) {
  moves_text_ = true;
  NoteUseOfBlockPlace();
  states_.text_position = states_.line_start = {states_.line_start.x + dx, states_.line_start.y + dy};
  KeepLineMove({dx, dy});
  ++states_.moves_since_matrix;
  states_.line_shows_text = false;
  if (states_.summed_line) {
    states_.summed_line->Move(dx, dy);
    states_.summed_position = states_.summed_line->Start();
  }
  states_.StartLineShift();
  adjustment_since_text_ = 0;
  adjusted_from_.reset();
}

// The runs shown so far share the moves kept, each up to its own count of them.
void VUZE_ContentInterpreter::KeepLineMove(PrecisePoint move) {
  std::shared_ptr<VUZE_TextObject::LineMoves>& kept = states_.line_moves;
  const auto count = static_cast<size_t>(states_.moves_since_matrix);
  if (!kept || count >= kKeptLineMoves || kept->moves.size() != count) {
    kept.reset();
    return;
  }
  kept->moves.push_back(move);
  kept->left_text.push_back(states_.line_shows_text);
  kept->skipped.push_back(VUZE_TextObject::LineMoves::Skipped::No);
}

void VUZE_ContentInterpreter::MoveTextAndSetLeading() {
  MoveText();
  states_.leading = -Number(0);
}

void VUZE_ContentInterpreter::SetTextMatrix() {
  text_matrix_is_new_ = moves_text_ = has_own_text_place_ = true;
  states_.mutool_matrix_of_form = false;
  states_.poppler_form_offset = states_.poppler_form_line_offset = std::nullopt;
  states_.poppler_form_matrix.reset();
  states_.text_matrix = MatrixOperands();
  states_.text_position = states_.line_start = {};
  states_.moves_since_matrix = 0;
  states_.line_moves =
      std::make_shared<VUZE_TextObject::LineMoves>(VUZE_TextObject::LineMoves{states_.text_matrix, {}, {}, {}});
  states_.line_shows_text = false;
  states_.summed_line = SummedLine::At(states_.text_matrix);
  states_.summed_position = states_.summed_line->Start();
  states_.poppler_line_offset = {};
  states_.StartLineShift();
  states_.skipped_line_move = false;
  adjustment_since_text_ = 0;
  adjusted_from_.reset();
}

// Neither viewer shows text in a dictionary that is left open; in an array, mutool shows its last string.
void VUZE_ContentInterpreter::ShowText() {
  if (operands_.IsInDictionary())
    return;
  const TextSegment segment{operands_.HasOpenContainer() ? operands_.TakeTrailingString() : operands_.GetString(0)};
  if (!segment.bytes.empty())
    AddTextObject({&segment, 1});
}

void VUZE_ContentInterpreter::ShowTextOnNextLine() {
  NextLineOfQuote(VUZE_TextObject::LineMoves::Skipped::Quote);
  ShowText();
}

void VUZE_ContentInterpreter::ShowSpacedTextOnNextLine() {
  Update(states_.text_state, &VUZE_TextStateData::word_spacing, Float(2));
  Update(states_.text_state, &VUZE_TextStateData::char_spacing, Float(1));
  if (!NextLineOfQuote(VUZE_TextObject::LineMoves::Skipped::SpacedQuote)) {
    states_.poppler_word_spacing = Float(2);
    states_.poppler_char_spacing = Float(1);
  }
  ShowText();
}

// Where poppler skips the move, its text position and line start stay where they were.
bool VUZE_ContentInterpreter::NextLineOfQuote(VUZE_TextObject::LineMoves::Skipped kind) {
  const PrecisePoint position = states_.text_position, line_start = states_.line_start;
  NextLine();
  if (!MarkSkippedQuote(kind))
    return false;
  const PrecisePoint offset = states_.poppler_offset, line_offset = states_.poppler_line_offset;
  states_.poppler_offset = {position.x + offset.x - states_.text_position.x,
                            position.y + offset.y - states_.text_position.y};
  states_.poppler_line_offset = {line_start.x + line_offset.x - states_.line_start.x,
                                 line_start.y + line_offset.y - states_.line_start.y};
  return true;
}

// poppler neither moves to the next line nor sets the spacing there, so a writer writes the move so again. Before any
// font, both pass over the text, but mutool still moves to the next line.
bool VUZE_ContentInterpreter::MarkSkippedQuote(VUZE_TextObject::LineMoves::Skipped kind) {
  if (states_.text_state->font && !states_.text_state->font_not_found && !poppler_skips_quote_)
    return false;
  states_.skipped_line_move = true;
  const std::shared_ptr<VUZE_TextObject::LineMoves>& kept = states_.line_moves;
  if (!kept || kept->skipped.empty())
    return true;
  kept->skipped.back() = kind;
  return true;
}

void VUZE_ContentInterpreter::ShowTextWithAdjustments() {
  // Without a font, viewers pass over the numbers as over the strings.
  if (operands_.Get(0).kind != Operand::Kind::Array || !states_.text_state->font || operands_.IsInDictionary())
    return;
  segments_.clear();
  numbers_after_string_.clear();
  // Readers add each number on its own, so numbers in a row stay apart: those after the first stand in segments
  // without bytes.
  OperandStack::ForEachMember(operands_.Get(0), [this](const Operand& member) {
    if (member.IsString() && member.size != 0) {
      for (size_t i = 0; i < numbers_after_string_.size(); ++i) {
        const auto number = static_cast<float>(numbers_after_string_[i]);
        if (i == 0)
          segments_.back().kerning = number;
        else
          segments_.push_back({{}, number});
      }
      numbers_after_string_.clear();
      segments_.push_back({operands_.BytesOf(member)});
    } else if (member.IsNumber() && segments_.empty()) {
      ApplyAdjustment(member.number);
    } else if (member.IsNumber()) {
      numbers_after_string_.push_back(member.number);
    }
  });
  if (segments_.empty())
    return;
  AddTextObject(segments_);
  for (const double number : numbers_after_string_)
    ApplyAdjustment(number);
}

// The run laid out with the spacing that poppler has for it.
PointF VUZE_ContentInterpreter::PopplerAdvance(const VUZE_TextObject& text) {
  if (!text.poppler_spacing)
    return text.advance();
  std::unique_ptr<VUZE_TextObject> spaced = CloneKind(text);
  VUZE_TextStateData& state = spaced->text_state.GetWritable();
  state.char_spacing = (*text.poppler_spacing)[0];
  state.word_spacing = (*text.poppler_spacing)[1];
  spaced->UpdateLayout();
  return spaced->advance();
}

void VUZE_ContentInterpreter::ApplyAdjustment(double thousandths) {
  const VUZE_TextStateData& text = *states_.text_state;
  if (!adjusted_from_)
    adjusted_from_ = states_.text_position;
  NoteUseOfBlockPlace();
  adjustment_since_text_ += thousandths;
  const double distance = thousandths * text.font_size / 1000;
  const bool vertical = text.font && text.font->IsVertical();
  // poppler skips them, as it skips the text.
  if (text.font_not_found && !vertical) {
    states_.shift.as_double += distance * states_.horizontal_scale;
    states_.skipped_font = text.missing_font_name;
    states_.summed_position.reset();
    states_.poppler_offset.x += distance * states_.horizontal_scale;
  }
  if (states_.summed_position)
    states_.summed_position = states_.summed_position->AfterAdjustment(
        thousandths, static_cast<float>(thousandths),
        AdvanceNumbers::ForAdjustments(text.font_size, static_cast<float>(states_.horizontal_scale),
                                       states_.text_matrix, vertical));
  else
    states_.summed_position.reset();
  if (text.font && text.font->IsVertical())
    states_.text_position.y -= distance;
  else
    states_.text_position.x -= distance * states_.horizontal_scale;
}

// Put off until text is shown: most changes of the CTM are for paths, and each would copy the text state.
void VUZE_ContentInterpreter::UpdateTextMatrix() {
  const PreciseMatrix matrix = PreciseMatrix{states_.horizontal_scale} * states_.text_matrix.Linear();
  Update(states_.text_state, &VUZE_TextStateData::matrix, Rounded(matrix));
  Update(states_.text_state, &VUZE_TextStateData::content_matrix, matrix);
  Update(states_.text_state, &VUZE_TextStateData::ctm, Rounded(ToHolder()));
  Update(states_.text_state, &VUZE_TextStateData::content_ctm, ToHolder());
  // Where the text is measured, in the holder's space, the product must keep its precision too.
  static_cast<void>(Rounded(matrix * ToHolder().Linear()));
  Update(states_.text_state, &VUZE_TextStateData::horizontal_scale, static_cast<float>(states_.horizontal_scale));
  Update(states_.text_state, &VUZE_TextStateData::rise, static_cast<float>(states_.rise));
}

void VUZE_ContentInterpreter::AddTextObject(std::span<const TextSegment> segments) {
  if (!states_.text_state->font)
    return;
  UpdateTextMatrix();
  moves_text_ = true;
  NoteUseOfBlockPlace();
  holder_.issues.text_at_form_matrix |= states_.mutool_matrix_of_form;
  if (in_text_block_ && !std::exchange(shows_unflushed_text_, true)) {
    unflushed_text_at_ = (states_.text_matrix * ToHolder()).Transform(states_.text_position).Rounded();
    unflushed_text_run_ = runs_in_block_;
  }
  auto object = std::make_unique<VUZE_TextObject>();
  object->CopyStates(states_);
  SetGraphicStates(*object);
  object->block_number = holder_.text_block_number();
  object->run_in_block = runs_in_block_++;
  object->has_absolute_position = std::exchange(text_matrix_is_new_, false);
  states_.line_shows_text = true;
  if (states_.line_moves) {
    object->line_moves = states_.line_moves;
    object->moves_to_line = static_cast<size_t>(states_.moves_since_matrix);
  }

  PrecisePoint& position = states_.text_position;
  // Viewers may have moved on over text that the layout gives no width.
  object->starts_within_line =
      adjusted_from_.value_or(position) != states_.line_start || states_.rise != 0 || !states_.shift.IsNone();
  object->adjustment_before = static_cast<float>(std::exchange(adjustment_since_text_, 0));
  adjusted_from_.reset();
  const PreciseMatrix& to_content = states_.text_matrix;
  const PrecisePoint origin = to_content.Transform({position.x, position.y + states_.rise});
  object->line_origin = to_content.Transform(states_.line_start);
  // Each must keep its precision where it is measured too.
  static_cast<void>(Rounded(origin));
  static_cast<void>(Rounded(*object->line_origin));
  static_cast<void>(Rounded((to_content * ToHolder()).Transform({position.x, position.y + states_.rise})));
  object->MoveTo(origin);
  object->SetSegments(segments);
  object->UpdateLayout();
  object->summed_start = states_.summed_position;
  states_.summed_position = SummedEnd(*object);
  // The shift is kept in the space of the text matrix, as the horizontal scale may change along the line, and each run
  // takes it in its own text space.
  const auto scale = static_cast<float>(states_.horizontal_scale);
  const bool scales = scale != 0 && std::isfinite(scale);
  object->shift_before = states_.shift.Scaled(scales ? 1 / scale : 1);
  object->skipped_font_before = states_.skipped_font;
  const VUZE_TextStateData& state = *object->text_state;
  // The sums hold one spacing for both viewers.
  if (states_.poppler_char_spacing != state.char_spacing || states_.poppler_word_spacing != state.word_spacing) {
    object->poppler_spacing = {states_.poppler_char_spacing, states_.poppler_word_spacing};
    object->summed_start.reset();
    states_.summed_position.reset();
  }
  states_.shift += object->UncertainAdvance().Scaled(scales ? scale : 1);
  object->follows_cut_span = states_.cut_apart_before;
  states_.cut_apart_before |= object->IsVertical() && object->HasCutApartSpans();
  const PointF advance = object->advance();
  if (object->text_state->font_not_found) {
    states_.skipped_font = object->text_state->missing_font_name;
    states_.summed_position.reset();
    states_.poppler_offset.x -= advance.x * states_.horizontal_scale;
    states_.poppler_offset.y -= advance.y;
  } else if (states_.skipped_line_move) {
    holder_.issues.text_off_its_line = true;
    const PrecisePoint at{position.x + states_.poppler_offset.x, position.y + states_.poppler_offset.y + states_.rise};
    object->poppler_origin = to_content.Transform(at);
    const PointF poppler_advance = PopplerAdvance(*object);
    states_.poppler_offset.x += (poppler_advance.x - advance.x) * states_.horizontal_scale;
    states_.poppler_offset.y += poppler_advance.y - advance.y;
  }
  if (const std::optional<PrecisePoint>& point = states_.poppler_point) {
    const PrecisePoint here = to_content.Transform(position);
    const PrecisePoint start{point->x + (here.x - states_.position_at_poppler_point.x),
                             point->y + (here.y - states_.position_at_poppler_point.y)};
    if (start.x != here.x || start.y != here.y) {
      object->poppler_start = start;
      object->follows_path = !std::exchange(states_.poppler_point_shown_from, true);
      holder_.issues.text_at_path_point = true;
    }
  } else if (const std::optional<PrecisePoint>& offset = states_.poppler_form_offset;
             offset && states_.poppler_form_matrix) {
    const PreciseMatrix& poppler = *states_.poppler_form_matrix;
    object->poppler_start = poppler.Transform({position.x + offset->x, position.y + offset->y});
    object->poppler_text_matrix =
        std::make_shared<const PreciseMatrix>(PreciseMatrix{states_.horizontal_scale} * poppler.Linear());
    object->follows_path = !std::exchange(states_.poppler_form_shown_from, true);
    holder_.issues.text_at_form_place = true;
    // Each block of clipping text adds to the clip of both viewers, which a run written in a block of its own would
    // not.
    if (ModeClips(object->text_state->mode)) {
      holder_.issues.text_at_form_matrix = true;
      if (!holder_.issues.clipping_text_at_form_matrix_at)
        holder_.issues.clipping_text_at_form_matrix_at = (to_content * ToHolder()).Transform(position).Rounded();
    }
  } else if (const std::optional<PrecisePoint>& offset = states_.poppler_form_offset) {
    const PrecisePoint here = to_content.Transform(position);
    object->poppler_start = PrecisePoint{here.x + offset->x, here.y + offset->y};
    object->follows_path = !std::exchange(states_.poppler_form_shown_from, true);
    holder_.issues.text_at_form_place = true;
  }
  position.x += advance.x * states_.horizontal_scale;
  position.y += advance.y;

  const TextRenderMode mode = object->text_state->mode;
  const size_t item_bytes = object->items().size_bytes();
  if (ModeClips(mode)) {
    object->mutool_clips_anew = std::exchange(mutool_clips_anew_, false);
    mutool_gathers_clip_text_ = true;
    std::unique_ptr<VUZE_TextObject> shape = CloneKind(*object);
    shape->WritableContext().clip_path = {};
    pending_clip_texts_.push_back(std::move(shape));
    holder_.issues.clips_from_block_place |= drawn_in_text_block_ && !in_text_block_;
    session_.Spend(2 * sizeof(VUZE_TextObject) + item_bytes);
  }
  if (mode != TextRenderMode::Clip || options_.text_only)
    AppendObject(std::move(object), item_bytes);
}
