#include "content/page/generator/text_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "content/font/face/substitute_font.h"
#include "content/font/font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/generator/resource_naming.h"
#include "content/page/objects/object_list.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/pattern/pattern.h"
#include "document/objects/array.h"
#include "document/objects/dictionary.h"
#include "document/syntax/string_tokens.h"

namespace content {
namespace {

// Below this share of the largest term of a CTM, a term that a form's matrix and its inverse leave is a rounding.
constexpr double kFormRounding = 1e-9;

// As many as a matrix is written with: the content's positions are kept in double.
constexpr int kOriginDigits = 10;
constexpr float kThousandths = 1000;
// Positions that a float holds agree within this many of its units at their size.
constexpr float kRoundingUnits = 4;
// Farther than any page reaches, in thousandths of the font size.
constexpr double kFarthest = 1e7;
// Viewers' distances from the layout that differ by less than this, in text space, differ by rounding alone.
constexpr double kDisputedWithin = 1e-4;
constexpr double kThousandth = 0.001;
// How far, in thousandths of the font size, the exact way past a carrier may lie from the one worked out by the layout.
constexpr double kExactWayWithin = 0.5;
// A line start is reached by a Tm and all of the content's line moves after it the first time, and later by at most
// this many: each Tm's moves are written again once at most in full.
constexpr size_t kMostMovesFromMatrix = 64;
// A line start that no run written stands at is written again within this many ems, along the line, of one that a run
// does.
constexpr double kNearLineStart = 0.1;

// How far a TJ adjustment in front of the text moves it, in the space of its TextMatrix(), which holds the horizontal
// scale.
PrecisePoint Shift(const VUZE_TextObject& text, float adjustment) {
  const double distance = -double(adjustment) * text.text_state->font_size / kThousandths;
  return text.IsVertical() ? PrecisePoint{0, distance} : PrecisePoint{distance, 0};
}

// The horizontal scale that the run is written with, in a Tz: where its number tells it exactly, readers scale the
// advances as the content had them scaled. Otherwise it stays in the text matrix, but for vertical text: readers do
// not scale the offset of its glyphs' origins, which a text matrix would.
float WrittenScale(const VUZE_TextObject& text) {
  const float scale = text.text_state->horizontal_scale;
  return scale != 0 && std::isfinite(scale) && (IsWrittenExactly(Percentage(scale)) || text.IsVertical()) ? scale : 1;
}

// The rise that the run is written with, in a Ts; otherwise it stays in its origin.
float WrittenRise(const VUZE_TextObject& text) {
  const float rise = text.text_state->rise;
  return std::isfinite(rise) && IsWrittenExactly(rise) ? rise : 0;
}

// Where the run starts on its line: its origin without the written rise.
PointF LineOrigin(const VUZE_TextObject& text) {
  const float rise = WrittenRise(text);
  const CQX_AffineMatrix& linear = text.text_state->matrix;
  return {text.origin().x - linear.c * rise, text.origin().y - linear.d * rise};
}

// The text matrix without the written horizontal scale, as the content set it, at the run's start on its line, of the
// run's content matrix or another of its.
PreciseMatrix LineMatrix(const VUZE_TextObject& text, PreciseMatrix matrix) {
  if (const double scale = Decimal(WrittenScale(text)); scale != 1) {
    matrix.a /= scale;
    matrix.b /= scale;
  }
  if (const double rise = Decimal(WrittenRise(text)); rise != 0) {
    matrix.e -= matrix.c * rise;
    matrix.f -= matrix.d * rise;
  }
  return matrix;
}

PreciseMatrix LineMatrix(const VUZE_TextObject& text) {
  return LineMatrix(text, text.PreciseContentMatrix());
}

bool IsWritable(const VUZE_TextObject& text) {
  return text.font() && !text.items().empty();
}

// A point's distance from the line, in the space of the line matrix: across a column for vertical text.
double Across(const VUZE_TextObject& text, PrecisePoint point) {
  return text.IsVertical() ? point.x : point.y;
}

// And its place along the line.
double Along(const VUZE_TextObject& text, PrecisePoint point) {
  return text.IsVertical() ? point.y : point.x;
}

float LargestCoordinate(PointF point) {
  return std::max({std::fabs(point.x), std::fabs(point.y)});
}

// A point of the content's space in that of the run's line matrix.
std::optional<PrecisePoint> InLineSpace(const VUZE_TextObject& text, PrecisePoint point) {
  const std::optional<PreciseMatrix> to_line = LineMatrix(text).Linear().Inverse();
  if (!to_line)
    return std::nullopt;
  return to_line->Transform(point);
}

// Where the run starts on its line, as the content gave it.
PrecisePoint PreciseLineOrigin(const VUZE_TextObject& text) {
  const PreciseMatrix matrix = LineMatrix(text);
  return {matrix.e, matrix.f};
}

// For a move in text space along one coordinate, from `from` to `to`: as many digits as positions there have.
int MoveDigits(double from, double to) {
  return kOriginDigits - 1 - DecimalExponent(std::max({std::fabs(from), std::fabs(to), 1.0}));
}

// The Td from `from` to `to`.
TextMove MoveBetween(PrecisePoint from, PrecisePoint to) {
  const int x_digits = MoveDigits(from.x, to.x), y_digits = MoveDigits(from.y, to.y);
  return {RoundToDigits(to.x - from.x, x_digits), RoundToDigits(to.y - from.y, y_digits), x_digits, y_digits};
}

CQX_ByteTextBuffer& AppendMove(CQX_ByteTextBuffer& out, const TextMove& move) {
  AppendFixed(out, move.dx, move.x_digits) << ' ';
  return AppendFixed(out, move.dy, move.y_digits) << " Td ";
}

// The reader's line after a Tm of `matrix`, as AppendMatrix writes it.
SummedLine WrittenLine(const PreciseMatrix& matrix) {
  return SummedLine::At({MatrixTerm(matrix.a), MatrixTerm(matrix.b), MatrixTerm(matrix.c), MatrixTerm(matrix.d),
                         MatrixTerm(matrix.e), MatrixTerm(matrix.f)});
}

// How far two positions of about this size may lie apart and still be one, as floats round them.
float Rounding(float size) {
  return kRoundingUnits * std::numeric_limits<float>::epsilon() * size;
}

// Whether two points of the line matrix's space lie on one line, within the rounding of positions near `near`.
bool OnOneLine(const VUZE_TextObject& text, PrecisePoint a, PrecisePoint b, PointF near) {
  return std::fabs(Across(text, a) - Across(text, b)) <= Rounding(std::max(LargestCoordinate(near), 1.0f));
}

// Whether two matrices differ by no more than a division and a multiplication by one number round.
bool IsNearly(const PreciseMatrix& a, const PreciseMatrix& b) {
  constexpr double kRelative = 1e-12;
  const double terms_a[] = {a.a, a.b, a.c, a.d, a.e, a.f}, terms_b[] = {b.a, b.b, b.c, b.d, b.e, b.f};
  for (size_t i = 0; i < std::size(terms_a); ++i) {
    if (std::fabs(terms_a[i] - terms_b[i]) > kRelative * std::max(std::fabs(terms_a[i]), std::fabs(terms_b[i])))
      return false;
  }
  return true;
}

// Neither a soft mask nor the knockout flag can be set inside a block.
bool NeedsOwnBlock(const VUZE_ExtStateRef& previous, const VUZE_ExtStateRef& next) {
  return previous != next && (!previous || !next || next->soft_mask || previous->text_knockout != next->text_knockout);
}

// The viewers' distances from the layout past a run: before it, and over its own widths.
ReaderShift ShiftAfter(const VUZE_TextObject& run) {
  ReaderShift shift = run.shift_before;
  shift += run.UncertainAdvance();
  return shift;
}

// What a distance along the line in the text space of `from` is in that of `to`, where the horizontal scale changed
// between them.
float ScaleBetween(const VUZE_TextObject& from, const VUZE_TextObject& to) {
  const float scale_from = from.text_state->horizontal_scale, scale_to = to.text_state->horizontal_scale;
  const bool scales = scale_from != 0 && scale_to != 0 && std::isfinite(scale_from) && std::isfinite(scale_to);
  return scales && scale_from != scale_to ? scale_from / scale_to : 1;
}

// The same past the run before it on its line, in the text space of `next`.
ReaderShift ShiftAfter(const VUZE_TextObject& run, const VUZE_TextObject& next) {
  const float ratio = ScaleBetween(run, next);
  return ratio == 1 ? ShiftAfter(run) : ShiftAfter(run).Scaled(ratio);
}

}  // namespace

bool TextWriter::Joins(const VUZE_TextObject& previous, const VUZE_GraphicsObject& next) {
  const auto* text = next.As<VUZE_TextObject>();
  // Such a run is written in a block of its own (WritePopplerTextMatrix).
  return text && IsWritable(*text) && text->block_number != VUZE_TextObject::kNoBlock && !text->poppler_text_matrix &&
         !previous.poppler_text_matrix && text->block_number == previous.block_number &&
         text->marks() == previous.marks() && text->clip_path() == previous.clip_path() &&
         text->text_state->ctm == previous.text_state->ctm && !NeedsOwnBlock(previous.ext_state(), text->ext_state());
}

bool TextWriter::HoldsTextDrawnIn(const VUZE_FormObject& form) const {
  const VUZE_TextObject* last = previous_object_;
  return is_open_ && !is_clipping_block_ && !folds_ctm_ && last && form.draws_text_of_block &&
         first_run_in_block_ == form.draws_text_of_block->first_run && DrawsInBlockOf(*last, form);
}

bool TextWriter::DrawsInBlockOf(const VUZE_TextObject& last, const VUZE_FormObject& form) {
  const std::optional<VUZE_FormObject::BlockText>& drawn = form.draws_text_of_block;
  return drawn && form.form && last.block_number == drawn->block && last.marks() == form.marks() &&
         last.clip_path() == form.clip_path() && last.text_state->ctm == form.matrix &&
         !ModeClips(last.text_state->mode) && !NeedsOwnBlock(last.ext_state(), form.ext_state());
}

bool TextWriter::BeginClippingBlock(const ClipTextGroup* made, std::span<const VUZE_TextObject* const> run) {
  if (is_open_ || run.empty() || !IsWritable(*run.front()))
    return false;
  // A q level for the CTM would take the clip away at its end, so the CTM goes into the text matrices, where the line
  // width of stroked text cannot follow.
  const PreciseMatrix& ctm = run.front()->text_state->content_ctm;
  const bool keeps_ctm = !ctm.IsIdentity() && ctm.Inverse().has_value();
  const bool folds_ctm = !keeps_ctm && !run.front()->text_state->ctm.IsIdentity();
  if (folds_ctm &&
      std::ranges::any_of(run, [](const VUZE_TextObject* text) { return ModeStrokes(text->text_state->mode); }))
    return false;
  TakeClippingRuns(made, run);
  is_clipping_block_ = true;
  folds_ctm_ = folds_ctm;
  if (keeps_ctm)
    clip_ctm_ = ctm;
  NoteClippingBlock(*run.front(), run.front()->clip_path().Get());
  if (!folds_ctm)
    clipping_block_ctm_ = keeps_ctm ? run.front()->text_state->ctm : CQX_AffineMatrix();
  return true;
}

void TextWriter::TakeClippingRuns(const ClipTextGroup* made, std::span<const VUZE_TextObject* const> run) {
  const std::span<const std::shared_ptr<const VUZE_TextObject>> made_texts =
      made ? std::span(*made) : std::span<const std::shared_ptr<const VUZE_TextObject>>();
  std::vector<int32_t> made_runs;
  for (const auto& text : made_texts)
    made_runs.push_back(text->run_in_block);
  std::ranges::sort(made_runs);
  clipping_runs_.clear();
  for (const VUZE_TextObject* text : run) {
    // A run that the clip lacks, as a redaction may leave it, is drawn without adding to the clip.
    if (ModeClips(text->text_state->mode) && (!made || std::ranges::binary_search(made_runs, text->run_in_block)))
      clipping_runs_.push_back(text->run_in_block);
  }
  std::ranges::sort(clipping_runs_);
  clip_texts_.clear();
  next_clip_text_ = 0;
  for (const auto& text : made_texts) {
    if (IsWritable(*text) && !std::ranges::binary_search(clipping_runs_, text->run_in_block))
      clip_texts_.push_back(text.get());
  }
  std::ranges::stable_sort(clip_texts_, {}, &VUZE_TextObject::run_in_block);
}

void TextWriter::NoteClippingBlock(const VUZE_TextObject& text, const VUZE_ClipPathData* clip) {
  clipping_block_ = text.block_number;
  clipping_block_clip_ = clip;
  begun_at_drawing_ = false;
  clipping_block_first_ = &text;
  clipping_block_ctm_.reset();
}

namespace {

// Paths and shadings are drawn in the CTM, the rest under a matrix of their own.
const CQX_AffineMatrix* DrawingMatrix(const VUZE_GraphicsObject& drawing) {
  if (const auto* path = drawing.As<VUZE_PathObject>())
    return path->drawn_by == VUZE_GraphicsObject::DrawnBy::Both && !path->path.IsEmpty() ? &*path->matrix : nullptr;
  if (const auto* shading = drawing.As<VUZE_ShadingObject>())
    return shading->shading && shading->shading->shading() ? &shading->matrix : nullptr;
  return nullptr;
}

}  // namespace

bool TextWriter::CanBeginClippingBlockAt(const ClipTextGroup& made, const VUZE_GraphicsObject& drawing,
                                         std::span<const VUZE_TextObject* const> run) {
  const CQX_AffineMatrix* matrix = DrawingMatrix(drawing);
  if (!matrix || made.empty() || !drawing.in_clipping_block() ||
      made.front()->block_number != drawing.in_clipping_block()->block)
    return false;
  const VUZE_TextObject& first = *made.front();
  const PreciseMatrix& ctm = first.text_state->content_ctm;
  const bool alike = std::ranges::all_of(made, [&](const auto& text) {
    return text->text_state->content_ctm == ctm && IsWritable(*text) && text->marks() == first.marks();
  });
  // The text objects join the block as they would join its first run; the clip texts hold no clip of their own.
  const bool joined = std::ranges::all_of(run, [&](const VUZE_TextObject* text) {
    return IsWritable(*text) && !text->poppler_text_matrix && text->block_number == first.block_number &&
           text->clip_path() == drawing.clip_path() && text->marks() == first.marks() &&
           text->text_state->content_ctm == ctm && !NeedsOwnBlock(first.ext_state(), text->ext_state());
  });
  const bool keeps_ctm = !ctm.IsIdentity() && ctm.Inverse().has_value();
  return alike && joined && drawing.marks() == first.marks() && (keeps_ctm || ctm.IsIdentity()) &&
         *matrix == (keeps_ctm ? first.text_state->ctm : CQX_AffineMatrix());
}

bool TextWriter::StartsObjectsOfClippingBlock(const VUZE_GraphicsObject& object) const {
  const auto* text = object.As<VUZE_TextObject>();
  return text && is_open_ && is_clipping_block_ && begun_at_drawing_ && text->block_number == clipping_block_ &&
         text->clip_path().Get() == clipping_block_clip_;
}

void TextWriter::BeginClippingBlockAt(const ClipTextGroup& made, const VUZE_GraphicsObject& drawing,
                                      std::span<const VUZE_TextObject* const> run) {
  const VUZE_ClipPathData* drawing_clip = drawing.clip_path().Get();
  const VUZE_TextObject& first = *made.front();
  const PreciseMatrix& ctm = first.text_state->content_ctm;
  TakeClippingRuns(&made, run);
  is_clipping_block_ = true;
  folds_ctm_ = false;
  if (!ctm.IsIdentity())
    WriteClipCTM(ctm);
  BeginText();
  first_run_in_block_ = first.run_in_block;
  NoteClippingBlock(first, drawing_clip);
  begun_at_drawing_ = true;
  clipping_block_ctm_ = ctm.IsIdentity() ? CQX_AffineMatrix() : first.text_state->ctm;
}

bool TextWriter::TakesDrawing(const VUZE_GraphicsObject& drawing) {
  const CQX_AffineMatrix* matrix = DrawingMatrix(drawing);
  if (!is_open_ || !is_clipping_block_ || !matrix || !drawing.in_clipping_block() || clip_ctm_ || to_form_ ||
      !clipping_block_ctm_ || drawing.in_clipping_block()->block != clipping_block_ ||
      drawing.clip_path().Get() != clipping_block_clip_ || drawing.marks() != clipping_block_first_->marks() ||
      *matrix != *clipping_block_ctm_)
    return false;
  WriteClipTextsBefore(drawing.in_clipping_block()->runs_before);
  return true;
}

void TextWriter::WriteTextObject(const VUZE_TextObject& text) {
  if (!IsWritable(text))
    return;
  const VUZE_TextStateData& state = *text.text_state;
  states_.WriteGeneralState(text.ext_state());
  const bool was_open = is_open_;
  if (!is_open_) {
    if (clip_ctm_)
      WriteClipCTM(*std::exchange(clip_ctm_, std::nullopt));
    else if (!folds_ctm_)
      WriteTextCTM(InFormSpace(state.content_ctm));
    BeginText();
    first_run_in_block_ = text.run_in_block;
  }
  WriteClipTextsBefore(text.run_in_block);
  WriteClipAppliedBefore(text);
  // A glyph description can stroke whatever the mode.
  if (ModeStrokes(state.mode) || text.font()->GetKind() == FontKind::Type3)
    states_.WriteStrokeState(text.stroke_state, text.mutool_line_width);
  states_.WriteColorState(text.color_state);
  const size_t before_position = out_.size();
  WriteTextPosition(text);
  WriteSkippedQuote(text);
  is_placed_ = !was_open || out_.size() != before_position;
  states_.WriteTextStateOps(state, text.poppler_spacing);
  states_.WriteHorizontalScale(WrittenScale(text));
  states_.WriteRise(WrittenRise(text));
  states_.WriteRenderMode(WrittenMode(text));
  WriteTextCodes(text);
  previous_object_ = &text;
}

// Outside a clipping block, the clip that text makes is written as a block of its own.
TextRenderMode TextWriter::WrittenMode(const VUZE_TextObject& text) const {
  const TextRenderMode mode = text.text_state->mode;
  return is_clipping_block_ && std::ranges::binary_search(clipping_runs_, text.run_in_block) ? mode
                                                                                             : WithoutClipping(mode);
}

void TextWriter::WriteClipTexts(const ClipTextGroup& texts) {
  const PreciseMatrix ctm = texts.empty() ? PreciseMatrix() : texts.front()->text_state->content_ctm;
  const bool keeps_ctm =
      !ctm.IsIdentity() && ctm.Inverse().has_value() &&
      std::ranges::all_of(texts, [&](const auto& text) { return text->text_state->content_ctm == ctm; });
  folds_ctm_ = !keeps_ctm;
  if (keeps_ctm)
    WriteClipCTM(ctm);
  BeginText();
  states_.WriteRenderMode(TextRenderMode::Clip);
  for (const auto& text : texts) {
    if (IsWritable(*text))
      WriteClipText(*text);
  }
  EndText();
}

void TextWriter::WriteClipText(const VUZE_TextObject& text) {
  WriteClipAppliedBefore(text);
  const size_t before_position = out_.size();
  WriteTextPosition(text);
  WriteSkippedQuote(text);
  is_placed_ = at_block_start_ || out_.size() != before_position;
  states_.WriteTextStateOps(*text.text_state, text.poppler_spacing);
  states_.WriteHorizontalScale(WrittenScale(text));
  states_.WriteRise(WrittenRise(text));
  states_.WriteRenderMode(TextRenderMode::Clip);
  WriteTextCodes(text);
}

// mutool applied the clip of the text that clipped before the run in its block, and gathers it anew from the run;
// a CTM that changes nothing has it do so again.
void TextWriter::WriteClipAppliedBefore(const VUZE_TextObject& text) {
  if (is_open_ && text.mutool_clips_anew && ModeClips(text.text_state->mode))
    out_ << kAppliesClipText;
}

void TextWriter::WriteClipTextsBefore(int32_t run) {
  for (; is_clipping_block_ && next_clip_text_ < clip_texts_.size(); ++next_clip_text_) {
    const VUZE_TextObject& text = *clip_texts_[next_clip_text_];
    if (text.run_in_block >= run)
      return;
    WriteClipText(text);
  }
}

// The CTM holds the form's matrix, which its inverse takes out again but for roundings far below what the content
// wrote; those are dropped, so that the CTM is written as the content gave it.
PreciseMatrix TextWriter::InFormSpace(const PreciseMatrix& ctm) const {
  if (!to_form_)
    return ctm;
  PreciseMatrix in_form = ctm * *to_form_;
  double largest = 0;
  for (const double term : {in_form.a, in_form.b, in_form.c, in_form.d, in_form.e, in_form.f})
    largest = std::max(largest, std::fabs(term));
  for (double* term : {&in_form.a, &in_form.b, &in_form.c, &in_form.d, &in_form.e, &in_form.f}) {
    if (std::fabs(*term) < kFormRounding * largest)
      *term = 0;
  }
  return in_form;
}

void TextWriter::WriteTextCTM(const PreciseMatrix& ctm) {
  if (ctm.IsIdentity())
    return;
  states_.PushState();
  AppendMatrix(out_, ctm) << " cm\n";
  in_ctm_level_ = true;
}

void TextWriter::WriteClipCTM(const PreciseMatrix& ctm) {
  AppendMatrix(out_, ctm) << " cm\n";
  undoes_ctm_ = ctm.Inverse();
}

void TextWriter::BeginText() {
  out_ << "BT ";
  is_open_ = true;
  line_start_ = {};
  line_start_moved_ = false;
  moves_on_ = nullptr;
  at_block_start_ = true;
  summed_line_ = SummedLine{};
  summed_position_ = SummedPosition{};
  states_.ForgetFont();
}

void TextWriter::EndText() {
  if (is_open_)
    WriteClipTextsBefore(std::numeric_limits<int32_t>::max());
  is_clipping_block_ = false;
  clipping_block_ = VUZE_TextObject::kNoBlock;
  folds_ctm_ = false;
  clip_ctm_.reset();
  if (!std::exchange(is_open_, false))
    return;
  states_.WriteHorizontalScale(1);
  states_.WriteRise(0);
  out_ << "ET ";
  if (undoes_ctm_)
    AppendMatrix(out_, *std::exchange(undoes_ctm_, std::nullopt)) << " cm ";
  previous_ = previous_object_ = nullptr;
  if (std::exchange(in_ctm_level_, false))
    states_.PopState();
}

// Such text needs no position, or only the adjustments that moved it on from there. The reader then places it by its
// own glyph widths, as it did before.
bool TextWriter::ContinuesPrevious(const VUZE_TextObject& text, float adjustment) const {
  if (!previous_ || LineOrigin(*previous_) == LineOrigin(text) || previous_->items().back().IsKerning())
    return false;
  // A move to where the text before it ended put it there exactly, and the widths may add up otherwise.
  if (text.line_moves && text.line_moves == previous_->line_moves && text.moves_to_line != previous_->moves_to_line)
    return false;
  PrecisePoint shift = Shift(text, adjustment);
  shift.x /= ScaleBetween(*previous_, text);
  const PointF end = previous_->ContentMatrix().Transform(
      {previous_->advance().x + float(shift.x), previous_->advance().y + float(shift.y)});
  const PointF origin = LineOrigin(text);
  const float rounding = Rounding(std::max(LargestCoordinate(LineOrigin(*previous_)), LargestCoordinate(end)));
  return LargestCoordinate({origin.x - end.x, origin.y - end.y}) <= rounding;
}

void TextWriter::WriteTextPosition(const VUZE_TextObject& text) {
  const CQX_AffineMatrix& linear = text.text_state->matrix;
  const CQX_AffineMatrix& ctm = text.text_state->ctm;
  // Text whose CTM is folded into its matrix is placed by a Tm each time.
  const bool folds_ctm = folds_ctm_ && !ctm.IsIdentity();
  // A Tz that is written changes no move: the text matrix stays across it.
  const auto keeps_line_matrix = [&](const VUZE_TextObject& previous) {
    if (WrittenScale(text) == WrittenScale(previous))
      return linear == previous.text_state->matrix;
    return IsNearly(LineMatrix(text).Linear(), LineMatrix(previous).Linear());
  };
  const bool keeps_matrix =
      !folds_ctm &&
      (previous_ ? keeps_line_matrix(*previous_) && ctm == previous_->text_state->ctm && !text.has_absolute_position
                 : LineMatrix(text).Linear().IsIdentity());
  leading_adjustments_.clear();
  leading_size_.reset();
  carrier_.reset();
  skipped_quote_.reset();
  // What was cut out between them may take no room in the layout but did in a viewer.
  const bool continues = keeps_matrix && !ViewersDisputeTheWayTo(text);
  if (continues && ContinuesPrevious(text, 0))
    return;
  if (continues && text.adjustment_before != 0 && ContinuesPrevious(text, text.adjustment_before)) {
    // The content may have given them as several numbers, which readers add one by one.
    if (!AdjustmentReachesSum(text) && ReachesBySums(text))
      return;
    leading_adjustments_.push_back(text.adjustment_before);
    return;
  }
  if (keeps_matrix && ReachesBySums(text))
    return;
  // A line that a Tm started is reached by that Tm: a move there from another line would add up otherwise. Where the
  // readers' sums are known, they are reached; else the run follows on from the text written before it.
  if (PlacesFromLineStart(text) ||
      (keeps_matrix && (MovesToItsLineFirst(text) || MovesToItsSum(text) || FollowsOnItsLine(text))) ||
      FollowsItsLineStart(text, keeps_matrix))
    return;
  PreciseMatrix matrix = LineMatrix(text);
  // Where poppler skipped text before the run, it is placed where poppler had it, and mutool moved on from there by an
  // adjustment in the skipped font, which poppler skips too; its own adjustments before it are part of that.
  const ReaderShift& shift = text.shift_before;
  const bool from_skipped = !folds_ctm && text.starts_within_line && !is_clipping_block_ &&
                            text.text_state->font_size != 0 && (shift.as_double != 0 || shift.as_single != 0) &&
                            CarriesBySkippedFont(text, shift.as_double, shift.as_single);
  if (from_skipped) {
    const double along = shift.as_double * Decimal(WrittenScale(text));
    matrix.e += matrix.a * along;
    matrix.f += matrix.b * along;
  }
  const std::optional<PreciseMatrix> to_text = matrix.Linear().Inverse();
  PrecisePoint start = to_text.value_or(PreciseMatrix()).Transform({matrix.e, matrix.f});
  // The position is that from which the run's adjustments move it on, as in the content.
  if (text.adjustment_before != 0 && std::isfinite(text.adjustment_before) && to_text &&
      !(from_skipped && text.IsSkippedByPoppler())) {
    PrecisePoint shift = Shift(text, text.adjustment_before);
    shift.x *= Decimal(WrittenScale(text));
    start = {start.x - shift.x, start.y - shift.y};
    const PrecisePoint back = matrix.Linear().Transform(shift);
    matrix.e -= back.x;
    matrix.f -= back.y;
    leading_adjustments_.push_back(text.adjustment_before);
  }
  // Once a move has taken the reader's line start to a run within a line, moves back would bring the next line only
  // within rounding of where the content's own moves put it, and a renderer could draw it a fraction of a pixel off.
  // That line is placed absolutely; the moves after it are those of the content again.
  const bool restates_line = line_start_moved_ && !text.starts_within_line;
  line_start_moved_ = text.starts_within_line;
  if (folds_ctm) {
    AppendMatrix(out_, matrix * text.text_state->content_ctm) << " Tm ";
    line_start_ = start;
    moves_on_ = nullptr;
    summed_line_.reset();
    summed_position_.reset();
    return;
  }
  // A move for the sum of the content's moves, or a Tm where they took the line, would round otherwise.
  if (!text.starts_within_line) {
    if (const std::optional<LineByMoves> way = ByItsLineMoves(text); way && way->at_line_start) {
      WriteLineByMoves(*way, text);
      return;
    }
  }
  if (!keeps_matrix || !to_text || restates_line) {
    WriteLineMatrix(matrix, start);
    return;
  }
  WriteMove(MoveBetween(line_start_, start));
}

// The run's font, which the resources lack, makes poppler skip it as it skipped the content's.
void TextWriter::WriteSkippedQuote(const VUZE_TextObject& text, const CQX_ByteString& font_name) {
  if (!skipped_quote_)
    return;
  const VUZE_TextStateData& state = *text.text_state;
  VUZE_TextStateData written = state;
  if (!font_name.IsEmpty())
    written.missing_font_name = font_name;
  // poppler keeps its own spacing over a ", and takes it from here.
  if (skipped_quote_->spaced) {
    if (text.poppler_spacing) {
      written.char_spacing = (*text.poppler_spacing)[0];
      written.word_spacing = (*text.poppler_spacing)[1];
    }
    states_.WriteTextStateOps(written);
  } else {
    states_.WriteFont(written, state.font_size);
  }
  AppendFixed(out_, -skipped_quote_->move.dy, skipped_quote_->move.y_digits) << " TL ";
  if (skipped_quote_->spaced) {
    AppendNumber(out_, state.word_spacing) << ' ';
    AppendNumber(out_, state.char_spacing) << " ()\" ";
    states_.AssumeSpacing(state);
  } else {
    out_ << "()' ";
  }
  out_ << "0 TL ";
  skipped_quote_.reset();
}

// poppler has no font after it, as before any, and mutool one of its own.
const CQX_ByteString& TextWriter::NameOfNoFont() {
  if (!no_font_name_.IsEmpty())
    return no_font_name_;
  VUZE_ContentHolder& holder = out_.holder();
  const VUZE_Dictionary* resources = holder.resources();
  const VUZE_Dictionary* own = resources ? resources->GetDict(ResourceTypeKey(ResourceType::Font)) : nullptr;
  VUZE_ContentHolder::NameSet taken;
  ForEachBorrowedResource(holder, ResourceType::Font, [&](const CQX_ByteString& key, const VUZE_Object&) {
    taken.insert(key);
    return true;
  });
  for (uint32_t number = 0; no_font_name_.IsEmpty(); ++number) {
    const CQX_ByteString name =
        number == 0 ? CQX_ByteString("QXNoFont") : CQX_ByteString("QXNoFont", CQX_ByteString::FromInteger(int(number)));
    if (!(own && own->KeyExist(name)) && !taken.contains(name) && !holder.used_names().contains(name))
      no_font_name_ = name;
  }
  return no_font_name_;
}

void TextWriter::WriteMove(const TextMove& move) {
  AppendMove(out_, move);
  TakeMove(move);
}

void TextWriter::TakeMove(const TextMove& move) {
  moves_on_ = nullptr;
  at_block_start_ = false;
  line_start_ = {line_start_.x + move.dx, line_start_.y + move.dy};
  if (summed_line_)
    summed_line_->Move(move.dx, move.dy);
  summed_position_ = summed_line_ ? std::optional(summed_line_->Start()) : std::nullopt;
}

void TextWriter::WriteLineMatrix(const PreciseMatrix& written, PrecisePoint start) {
  AppendMatrix(out_, written) << " Tm ";
  moves_on_ = nullptr;
  at_block_start_ = false;
  line_start_ = start;
  summed_line_ = WrittenLine(written);
  summed_position_ = summed_line_->Start();
}

std::optional<TextWriter::LineByMoves> TextWriter::ByItsLineMoves(const VUZE_TextObject& text) {
  if (!text.line_moves || !text.line_origin || folds_ctm_ || text.moves_to_line > text.line_moves->moves.size())
    return std::nullopt;
  const VUZE_TextObject::LineMoves& kept = *text.line_moves;
  LineByMoves way;
  way.moves = &kept;
  way.to = text.moves_to_line;
  PreciseMatrix matrix = LineMatrix(text);
  // The moves are in the space of the content's Tm, which a horizontal scale kept in the line matrix would stretch.
  if (!IsNearly(matrix.Linear(), kept.matrix.Linear()))
    return std::nullopt;
  if (moves_on_ == &kept && moves_taken_ <= way.to) {
    way.from = moves_taken_;
    way.start = line_start_;
    way.summed = summed_line_;
    way.at_line_start = way.from < way.to;
  } else if (at_block_start_ && kept.matrix.IsIdentity() &&
             !(way.to > kMostMovesFromMatrix && matrices_replayed_.contains(&kept))) {
    // The moves since BT, which a block written anew after each of many forms would write again each time.
    way.summed = summed_line_;
    way.at_line_start = way.replays = true;
  } else {
    matrix.e = kept.matrix.e;
    matrix.f = kept.matrix.f;
    const std::optional<PreciseMatrix> to_text = matrix.Linear().Inverse();
    if ((way.to > kMostMovesFromMatrix && matrices_replayed_.contains(&kept)) || !to_text)
      return std::nullopt;
    way.matrix = matrix;
    way.start = to_text->Transform({matrix.e, matrix.f});
    way.summed = WrittenLine(matrix);
    way.at_line_start = way.replays = true;
  }
  // The starts of the lines on the way that showed text, none of which is written: from the Tm or BT where the way
  // starts there, else after the line that the reader is on.
  const bool from_written_line = !way.matrix && moves_on_ == &kept;
  const PrecisePoint from = way.start;
  const std::optional<SummedLine> summed_from = way.summed;
  std::vector<PrecisePoint> passed;
  for (size_t i = way.from; i < way.to; ++i) {
    if ((i > way.from || !from_written_line) && kept.left_text[i])
      passed.push_back(way.start);
    const TextMove move = MoveBetween({}, kept.moves[i]);
    way.start = {way.start.x + move.dx, way.start.y + move.dy};
    if (way.summed)
      way.summed->Move(move.dx, move.dy);
  }
  const PrecisePoint line = matrix.Linear().Transform(way.start);
  const float rounding = Rounding(std::max(LargestCoordinate(text.line_origin->Rounded()), 1.0f));
  if (std::fabs(line.x - text.line_origin->x) > rounding || std::fabs(line.y - text.line_origin->y) > rounding)
    return std::nullopt;
  if (TellsOfTextCutOut(text, passed, way.start)) {
    std::optional<std::vector<TextMove>> moves =
        summed_from ? MovesReachingLine(*summed_from, *way.summed, MoveBetween(from, way.start)) : std::nullopt;
    if (!moves)
      return std::nullopt;
    way.in_place_of_moves = std::move(*moves);
  }
  return way;
}

// Such a line start is where text cut out began, as where a move placed each word: written again, it would tell more
// than the lines written do. So each must lie, along the line, by the start of a line that a run of the block stands
// on.
bool TextWriter::TellsOfTextCutOut(const VUZE_TextObject& text, std::span<const PrecisePoint> passed,
                                   PrecisePoint line_start) {
  const double near = kNearLineStart * std::fabs(text.text_state->font_size);
  const std::set<double>* written = FindLineStarts(text);
  return std::ranges::any_of(passed, [&](PrecisePoint start) {
    const double at = Along(text, start);
    if (std::fabs(at - Along(text, line_start)) <= near)
      return false;
    if (!written)
      return true;
    const auto next = written->lower_bound(at - near);
    return next == written->end() || !(*next <= at + near);
  });
}

TextWriter::LineStartsKey TextWriter::KeyOfLineStarts(const VUZE_TextObject& text) {
  const PreciseMatrix linear = LineMatrix(text).Linear();
  return {linear.a, linear.b, linear.c, linear.d, text.IsVertical()};
}

// Those of the runs of the block, which are written and which follow one another.
const std::set<double>* TextWriter::FindLineStarts(const VUZE_TextObject& text) {
  // Block numbers are those of the content that the run was parsed from.
  if (!line_starts_runs_.contains(&text)) {
    line_starts_runs_.clear();
    line_starts_.clear();
    const auto note = [&](const VUZE_GraphicsObject* object) {
      const auto* run = object->As<VUZE_TextObject>();
      if (!run || run->block_number != text.block_number)
        return false;
      line_starts_runs_.insert(run);
      if (const std::optional<PrecisePoint> start =
              run->line_origin ? InLineSpace(*run, *run->line_origin) : std::nullopt)
        line_starts_[KeyOfLineStarts(*run)].insert(Along(*run, *start));
      return true;
    };
    for (const VUZE_GraphicsObject* object = &text; object && note(object); object = PageObjectList::Next(object)) {
    }
    for (const VUZE_GraphicsObject* object = PageObjectList::Previous(&text); object && note(object);
         object = PageObjectList::Previous(object)) {
    }
  }
  const auto found = line_starts_.find(KeyOfLineStarts(text));
  return found == line_starts_.end() ? nullptr : &found->second;
}

void TextWriter::WriteLineByMoves(const LineByMoves& way, const VUZE_TextObject& text) {
  using Skipped = VUZE_TextObject::LineMoves::Skipped;
  if (way.matrix)
    WriteLineMatrix(*way.matrix, way.matrix->Linear().Inverse()->Transform({way.matrix->e, way.matrix->f}));
  if (way.replays)
    matrices_replayed_.insert(way.moves);
  if (way.in_place_of_moves.empty()) {
    for (size_t i = way.from; i < way.to; ++i) {
      const TextMove move = MoveBetween({}, way.moves->moves[i]);
      const Skipped skipped = i < way.moves->skipped.size() ? way.moves->skipped[i] : Skipped::No;
      if (skipped == Skipped::No || move.dx != 0 || is_clipping_block_) {
        WriteMove(move);
        continue;
      }
      TakeMove(move);
      skipped_quote_ = SkippedQuote{move, skipped == Skipped::SpacedQuote};
      // Else in a font that no resource names, as poppler skipped it before any font.
      if (i + 1 != way.to || !text.IsSkippedByPoppler())
        WriteSkippedQuote(text, NameOfNoFont());
    }
  } else {
    for (const TextMove& move : way.in_place_of_moves)
      WriteMove(move);
    line_start_ = way.start;
  }
  moves_on_ = way.moves;
  moves_taken_ = way.to;
}

// The way is the one that the line's first runs, cut out, would have been written with.
bool TextWriter::PlacesFromLineStart(const VUZE_TextObject& text) {
  if (!PlacesBySums(text))
    return false;
  const std::optional<LineByMoves> way = ByItsLineMoves(text);
  const std::optional<PrecisePoint> origin = InLineSpace(text, PreciseLineOrigin(text));
  // A rise written into the origin puts the run beside its line.
  if (!way || !way->at_line_start || !way->summed || !origin || !OnOneLine(text, *origin, way->start, LineOrigin(text)))
    return false;
  std::optional<SizedSplit> leading = AdjustmentsReaching(text, way->summed->Start());
  if (!leading)
    return false;
  WriteLineByMoves(*way, text);
  line_start_moved_ = false;
  TakeLeading(std::move(*leading), text.text_state->font_size);
  return true;
}

bool TextWriter::PlacesBySums(const VUZE_TextObject& text) const {
  return text.starts_within_line && text.summed_start && !folds_ctm_ && std::isfinite(text.adjustment_before);
}

std::optional<SizedSplit> TextWriter::AdjustmentsReaching(const VUZE_TextObject& text, SummedPosition from) const {
  const AdvanceNumbers numbers = AdvanceNumbers::Of(*text.text_state);
  // The run's own adjustments go in front as they stood, and the rest is the way from there to where the run's text
  // ended before it.
  SummedPosition after = from;
  if (text.adjustment_before != 0)
    after = from.AfterAdjustment(text.adjustment_before, numbers);
  std::optional<SizedSplit> split = SplitReachingSum(after, *text.summed_start, numbers);
  if (split && split->size == numbers.narrow_size) {
    if (text.adjustment_before != 0)
      split->parts.insert(split->parts.begin(), text.adjustment_before);
    return split;
  }
  // In thousandths of another size, as after spacing, they all go in a TJ of their own.
  return text.adjustment_before != 0 ? SplitReachingSum(from, *text.summed_start, numbers) : split;
}

void TextWriter::TakeLeading(SizedSplit split, float font_size) {
  leading_adjustments_ = std::move(split.parts);
  leading_size_ = split.size == font_size ? std::nullopt : std::optional(split.size);
}

bool TextWriter::AdjustmentReachesSum(const VUZE_TextObject& text) const {
  return !summed_position_ || !text.summed_start ||
         summed_position_->AfterAdjustment(text.adjustment_before, AdvanceNumbers::Of(*text.text_state)) ==
             *text.summed_start;
}

// Only where the text stands on the line that the reader is on, which moves placed.
bool TextWriter::ReachesBySums(const VUZE_TextObject& text) {
  const std::optional<PrecisePoint> start = InLineSpace(text, PreciseLineOrigin(text));
  if (!PlacesBySums(text) || !summed_position_ || !start || !OnOneLine(text, *start, line_start_, LineOrigin(text)))
    return false;
  std::optional<SizedSplit> leading = AdjustmentsReaching(text, *summed_position_);
  if (leading) {
    TakeLeading(std::move(*leading), text.text_state->font_size);
    return true;
  }
  // A way that is no whole number of thousandths, as past glyphs under spacing, is written with all its digits where
  // they land both kinds of reader's sums exactly.
  const AdvanceNumbers numbers = AdvanceNumbers::Of(*text.text_state);
  const SummedPosition from = text.adjustment_before != 0
                                  ? summed_position_->AfterAdjustment(text.adjustment_before, numbers)
                                  : *summed_position_;
  std::optional<std::vector<double>> exact = AdjustmentsLandingExactly(from, *text.summed_start, numbers);
  if (!exact)
    return false;
  if (text.adjustment_before != 0)
    leading_adjustments_ = {text.adjustment_before};
  exact_leading_ = std::move(*exact);
  return true;
}

// The move is the one that the line's first run, cut out, would have been written with.
bool TextWriter::MovesToItsLineFirst(const VUZE_TextObject& text) {
  if (!PlacesBySums(text) || !text.line_origin || !summed_line_ || line_start_moved_)
    return false;
  const PointF line = text.line_origin->Rounded();
  const std::optional<PrecisePoint> start = InLineSpace(text, *text.line_origin),
                                    origin = InLineSpace(text, PreciseLineOrigin(text));
  if (!start || !origin || !OnOneLine(text, *origin, *start, line))
    return false;
  const TextMove move = MoveBetween(line_start_, *start);
  SummedLine moved = *summed_line_;
  moved.Move(move.dx, move.dy);
  std::optional<SizedSplit> leading = AdjustmentsReaching(text, moved.Start());
  if (!leading)
    return false;
  WriteMove(move);
  TakeLeading(std::move(*leading), text.text_state->font_size);
  return true;
}

bool TextWriter::MovesToItsSum(const VUZE_TextObject& text) {
  if (!PlacesBySums(text) || !summed_line_)
    return false;
  const PreciseMatrix matrix = LineMatrix(text);
  const std::optional<PreciseMatrix> to_text = matrix.Linear().Inverse();
  const std::optional<SummedLine> to = LineStartingAt(*summed_line_, *text.summed_start);
  if (!to_text || !to)
    return false;
  const PrecisePoint start = to_text->Transform({matrix.e, matrix.f});
  const std::optional<std::vector<TextMove>> moves =
      MovesReachingLine(*summed_line_, *to, MoveBetween(line_start_, start));
  if (!moves)
    return false;
  for (const TextMove& move : *moves)
    WriteMove(move);
  line_start_ = start;
  line_start_moved_ = true;
  return true;
}

// Viewers disagree on where such text stands, each by its own widths of codes before it on the line; moved on from the
// text written before it, each puts it where it did.
bool TextWriter::FollowsOnItsLine(const VUZE_TextObject& text) {
  if (text.shift_before.IsNone() || !previous_ || !text.starts_within_line || text.IsVertical() ||
      text.text_state->font_size == 0)
    return false;
  // poppler skips an adjustment in the run's own TJ there: the way is placed from its line instead.
  if (text.IsSkippedByPoppler() && ViewersDisputeTheWayTo(text))
    return false;
  // From the origins as the content put them, in double: a float of each would take the way a unit of its last place
  // off, which poppler, past text that it skipped, draws a fraction of a pixel off.
  const std::optional<PreciseMatrix> to_line = previous_->PreciseContentMatrix().Inverse();
  if (!to_line)
    return false;
  const PointF origin = LineOrigin(text);
  const PrecisePoint at = to_line->Transform(PreciseLineOrigin(text));
  const float size = std::max({LargestCoordinate(previous_->origin()), LargestCoordinate(origin), 1.0f});
  const double way = (at.x - previous_->advance().x) * ScaleBetween(*previous_, text);
  const double adjustment = -way * kThousandths / text.text_state->font_size;
  if (std::fabs(at.y) > Rounding(size) || !(std::fabs(adjustment) < kFarthest))
    return false;
  leading_adjustments_ = {static_cast<float>(adjustment)};
  PlaceCarrier(text, ShiftAfter(*previous_, text), way);
  return true;
}

// Viewers put such text apart by their own widths of what was cut out before it on its line, and nothing of the line is
// written before it: it is reached from the line's start, with a carrier, as from text written there.
bool TextWriter::FollowsItsLineStart(const VUZE_TextObject& text, bool keeps_matrix) {
  const VUZE_TextStateData& state = *text.text_state;
  // Past text that poppler skipped, the run is placed where poppler had it (WriteTextPosition).
  if (text.shift_before.IsNone() || !text.starts_within_line || !text.line_origin || text.IsVertical() ||
      state.font_size == 0 || folds_ctm_ || text.IsSkippedByPoppler() || !text.skipped_font_before.IsEmpty())
    return false;
  const std::optional<PreciseMatrix> to_run = Decimal(text.ContentMatrix()).Inverse();
  const std::optional<PrecisePoint> start = InLineSpace(text, *text.line_origin);
  if (!to_run || !start)
    return false;
  const PointF origin = LineOrigin(text);
  const PrecisePoint line = to_run->Transform(*text.line_origin);
  const PrecisePoint at = to_run->Transform({Decimal(origin.x), Decimal(origin.y)});
  const float size = std::max({LargestCoordinate(text.line_origin->Rounded()), LargestCoordinate(origin), 1.0f});
  const double way = at.x - line.x, adjustment = -way * kThousandths / state.font_size;
  if (std::fabs(at.y - line.y) > Rounding(size) || !(std::fabs(adjustment) < kFarthest))
    return false;
  leading_adjustments_ = {static_cast<float>(adjustment)};
  if (!PlaceCarrier(text, ReaderShift{}, way)) {
    leading_adjustments_.clear();
    return false;
  }
  const std::optional<LineByMoves> by_moves = ByItsLineMoves(text);
  if (by_moves && by_moves->at_line_start) {
    WriteLineByMoves(*by_moves, text);
  } else if (keeps_matrix && !line_start_moved_) {
    WriteMove(MoveBetween(line_start_, *start));
  } else {
    PreciseMatrix matrix = LineMatrix(text);
    matrix.e = text.line_origin->x;
    matrix.f = text.line_origin->y;
    WriteLineMatrix(matrix, *start);
  }
  line_start_moved_ = false;
  return true;
}

namespace {

// A code of the font that reads as a space, or else as nothing (a control code), whose widths the two viewers know and
// dispute while they draw the same glyph or one of them nothing (another encoding's glyph may be measured otherwise):
// of these, the one whose widths differ most.
std::optional<std::pair<uint32_t, ReaderWidths>> FindCarrier(const VUZE_Font& font) {
  if (font.GetKind() == FontKind::CID || font.GetKind() == FontKind::Type3 || !font.HasUncertainWidths())
    return std::nullopt;
  std::optional<std::pair<uint32_t, ReaderWidths>> found;
  bool found_space = false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_WideString text = font.UnicodeTextFromCode(code);
    const bool space = text == QX_WIDE(" ");
    const std::optional<ReaderWidths> widths = font.WidthsByReader(code);
    if ((!space && !(code < ' ' && text.IsEmpty())) || (found_space && !space) || !widths ||
        widths->double_glyph == ReaderGlyph::Other || widths->single_glyph != ReaderGlyph::Layout)
      continue;
    const float dispute = std::fabs(widths->as_double - widths->as_single);
    if (std::isfinite(dispute) && dispute > 0 &&
        (space != found_space || !found || dispute > std::fabs(found->second.as_double - found->second.as_single))) {
      found = std::pair{code, *widths};
      found_space = space;
    }
  }
  return found;
}

// Helvetica with a Widths array that ends before the space's code: one viewer advances the space by MissingWidth, the
// other by nothing, while both draw nothing there and read it as a space. The dictionary belongs to the font.
std::shared_ptr<VUZE_Font> MakeOwnCarrierFont() {
  struct FontWithDict {
    VUZE_Dictionary dict;
    std::unique_ptr<VUZE_Font> font;
  };
  constexpr int32_t kSpace = ' ';
  constexpr int32_t kEm = 1000;
  // Helvetica's own, from its metrics.
  constexpr int32_t kAscent = 718, kDescent = -207, kStemV = 88;
  constexpr std::array<int32_t, 4> kBox = {-166, -225, 1000, 931};
  const auto made = std::make_shared<FontWithDict>();
  VUZE_Dictionary& dict = made->dict;
  dict.SetAtName("Type", "Font");
  dict.SetAtName("Subtype", "Type1");
  dict.SetAtName("BaseFont", "Helvetica");
  dict.SetAtInteger("FirstChar", kSpace);
  dict.SetAtInteger("LastChar", kSpace);
  dict.SetAt("Widths", PDF_NewArray());
  VUZE_Dictionary* descriptor = dict.SetAt("FontDescriptor", PDF_NewDictionary());
  descriptor->SetAtName("Type", "FontDescriptor");
  descriptor->SetAtName("FontName", "Helvetica");
  descriptor->SetAtInteger("Flags", static_cast<int32_t>(font_flag::kNonsymbolic));
  descriptor->SetAt("FontBBox", PDF_NewIntegerArray(kBox));
  descriptor->SetAtInteger("ItalicAngle", 0);
  descriptor->SetAtInteger("Ascent", kAscent);
  descriptor->SetAtInteger("Descent", kDescent);
  descriptor->SetAtInteger("CapHeight", kAscent);
  descriptor->SetAtInteger("StemV", kStemV);
  descriptor->SetAtInteger("MissingWidth", kEm);
  made->font = VUZE_Font::FromDict(nullptr, &dict);
  return made->font ? std::shared_ptr<VUZE_Font>(made, made->font.get()) : nullptr;
}

// A code that can carry a dispute: the font's own, or else the space of a font of our own, made on first use.
struct CarrierCode {
  uint32_t code = 0;
  ReaderWidths widths;
  bool in_own_font = false;
};

// In a font that one viewer shows another font in place of, the font's own codes carry nothing that is known.
std::optional<CarrierCode> ChooseCarrier(const VUZE_TextStateData& state, std::shared_ptr<VUZE_Font>& own_font) {
  const std::optional<std::pair<uint32_t, ReaderWidths>> found =
      state.font_borrowed_instead ? std::nullopt : FindCarrier(*state.font);
  if (found)
    return CarrierCode{found->first, found->second, false};
  if (!own_font)
    own_font = MakeOwnCarrierFont();
  const std::optional<ReaderWidths> widths = own_font ? own_font->WidthsByReader(' ') : std::nullopt;
  if (!widths || widths->as_double == widths->as_single)
    return std::nullopt;
  return CarrierCode{' ', *widths, true};
}

}  // namespace

bool TextWriter::ViewersDisputeTheWayTo(const VUZE_TextObject& text) const {
  if (!previous_ || text.shift_before.IsNone())
    return false;
  const ReaderShift after = ShiftAfter(*previous_, text);
  const ReaderShift& before = text.shift_before;
  return std::fabs((before.as_double - after.as_double) - (before.as_single - after.as_single)) > kDisputedWithin;
}

// Viewers advanced the text cut out before the run each by its own widths: where they disputed them, the way there is
// written in two halves with a carrier between them, at a size at which the viewers' widths of it differ by as much.
bool TextWriter::PlaceCarrier(const VUZE_TextObject& text, const ReaderShift& after, double layout_way) {
  carrier_.reset();
  const VUZE_TextStateData& state = *text.text_state;
  const ReaderShift& before = text.shift_before;
  if (after.least != before.least || after.most != before.most || is_clipping_block_ || ModeClips(state.mode))
    return false;
  const double as_double = before.as_double - after.as_double, as_single = before.as_single - after.as_single;
  if (std::fabs(as_double - as_single) <= kDisputedWithin) {
    // Both viewers took the text cut out alike, though not as the layout does (a Type 3 font whose widths neither
    // reads from the procedures): the way is theirs.
    const double way = layout_way + as_double;
    if (std::fabs(as_double) <= kDisputedWithin || !(std::fabs(way * kThousandths / state.font_size) < kFarthest))
      return false;
    leading_adjustments_ = {static_cast<float>(-way * kThousandths / state.font_size)};
    return true;
  }
  if (CarriesBySkippedFont(text, as_double, as_single)) {
    const double both = -(layout_way + as_double) * kThousandths / state.font_size;
    if (!(std::fabs(both) < kFarthest)) {
      carrier_.reset();
      return false;
    }
    if (both != 0)
      leading_adjustments_ = {static_cast<float>(both)};
    else
      leading_adjustments_.clear();
    return true;
  }
  const std::optional<CarrierCode> carrier = ChooseCarrier(state, own_carrier_font_);
  if (!carrier)
    return false;
  const auto& [code, widths, in_own_font] = *carrier;
  const VUZE_Font& font = in_own_font ? *own_carrier_font_ : *text.font();
  // Readers take the size as it is written, and the rest of the way is measured by that.
  const double carrier_size =
      content::AppendedNumber((as_double - as_single) * kThousandths / (widths.as_double - widths.as_single));
  const double spacing = content::Decimal(state.char_spacing) +
                         (code == ' ' && font.CodeLength(code) == 1 ? content::Decimal(state.word_spacing) : 0);
  // The rest of the way, on either side of it, that both take alike.
  double rest = layout_way + as_double - (widths.as_double * carrier_size / kThousandths + spacing);
  if (std::fabs(rest) <= kDisputedWithin)
    rest = 0;
  const double first = -(rest / 2) * kThousandths / carrier_size, second = -(rest / 2) * kThousandths / state.font_size;
  if (!std::isfinite(first) || !std::isfinite(second) || std::fabs(first) >= kFarthest ||
      std::fabs(second) >= kFarthest || !(std::fabs(carrier_size) < kFarthest) || static_cast<float>(carrier_size) == 0)
    return false;
  // As it is written, which readers sum past it.
  const auto written_first = static_cast<float>(content::AppendedNumber(first));
  carrier_ = Carrier{code, static_cast<float>(carrier_size), written_first, {}, in_own_font, widths};
  leading_adjustments_ = {static_cast<float>(second)};
  return true;
}

bool TextWriter::CarriesBySkippedFont(const VUZE_TextObject& text, double as_double, double as_single) {
  const VUZE_TextStateData& state = *text.text_state;
  // Where poppler keeps other spacing than mutool and skipped no font on the line, one that no resource names serves.
  const CQX_ByteString& name = text.IsSkippedByPoppler()                                      ? state.missing_font_name
                               : !text.skipped_font_before.IsEmpty() || !text.poppler_spacing ? text.skipped_font_before
                                                                                              : NameOfNoFont();
  const double adjustment = -(as_single - as_double) * kThousandths / state.font_size;
  if (name.IsEmpty() || text.IsVertical() || !(std::fabs(adjustment) < kFarthest))
    return false;
  carrier_ = Carrier{0, state.font_size, static_cast<float>(adjustment), name, false, {}};
  return true;
}

void TextWriter::WriteCarrier(const VUZE_TextObject& text) {
  if (!carrier_)
    return;
  const VUZE_TextStateData& state = *text.text_state;
  if (!carrier_->skipped_font.IsEmpty()) {
    WriteSkippedFontCarrier(state);
    return;
  }
  const VUZE_Font& font = carrier_->in_own_font ? *own_carrier_font_ : *text.font();
  states_.WriteRenderMode(TextRenderMode::Invisible);
  if (carrier_->in_own_font)
    states_.WriteFont(*own_carrier_font_, carrier_->size);
  else
    states_.WriteFont(state, carrier_->size);
  std::array<uint8_t, kMaxCodeLength> code;
  const CQX_ByteString token =
      PDF_EncodeString(CQX_ByteStringView(code.data(), font.EncodeCode(carrier_->code, code)), false);
  if (token.empty())
    throw std::bad_alloc();
  AppendNumber(out_ << '[', carrier_->adjustment) << token << "]TJ ";
  states_.WriteFont(state, state.font_size);
  states_.WriteRenderMode(WrittenMode(text));
  // Each kind of reader advances past it by its own width of the code, under the carrier's size.
  if (summed_position_) {
    const AdvanceNumbers numbers = AdvanceNumbers::Of(state).WithSize(carrier_->size);
    const ReaderWidths& widths = carrier_->widths;
    const bool spaced = carrier_->code == ' ' && font.CodeLength(carrier_->code) == 1;
    summed_position_ =
        summed_position_->AfterAdjustment(carrier_->adjustment, numbers)
            .AfterGlyph(ReadByDigits(Decimal(widths.as_double)) * kThousandth, widths.as_single, spaced, numbers);
    ReachExactlyPastCarrier(text);
  }
  carrier_.reset();
}

// The way on from the carrier, which AppendNumber would write to seven digits, goes where both kinds of reader summed
// the run's start to, where the sums tell it: a double sum a bit off may put a glyph that stood on a pixel's edge, as
// poppler draws Type 3 glyphs, on the pixel beside it.
void TextWriter::ReachExactlyPastCarrier(const VUZE_TextObject& text) {
  const VUZE_TextStateData& state = *text.text_state;
  std::optional<std::vector<double>> parts;
  if (!leading_size_ && leading_adjustments_.size() == 1 && text.summed_start && text.adjustment_before == 0 &&
      !text.items().empty() && !text.items().front().IsKerning())
    parts = AdjustmentsReachingExactly(*summed_position_, *text.summed_start, AdvanceNumbers::Of(state));
  // Only a mend of the way worked out by the layout, never another way.
  if (!parts || std::fabs(parts->front() - leading_adjustments_.front()) > kExactWayWithin) {
    summed_position_.reset();
    return;
  }
  exact_leading_ = std::move(*parts);
  leading_adjustments_.clear();
}

void TextWriter::WriteSkippedFontCarrier(const VUZE_TextStateData& state) {
  VUZE_TextStateData skipped = state;
  skipped.missing_font_name = carrier_->skipped_font;
  states_.WriteFont(skipped, carrier_->size);
  AppendNumber(out_ << '[', carrier_->adjustment) << "]TJ ";
  states_.WriteFont(state, state.font_size);
  summed_position_.reset();
  carrier_.reset();
}

// A path's current point is poppler's text position, and mutool's is not moved by it: a move that makes no path puts
// poppler where the content's path had put it, before the first run after it and any run that is placed anew. The
// adjustments that lead to the run come first, since they move both.
void TextWriter::WritePopplerStart(const VUZE_TextObject& text) {
  if (!text.poppler_start || (folds_ctm_ && !text.text_state->ctm.IsIdentity()) ||
      !(text.follows_path || std::exchange(is_placed_, false)))
    return;
  if (!leading_adjustments_.empty()) {
    leading_size_ = text.text_state->font_size;
    WriteSizedLeading(text);
  }
  const PrecisePoint start = *text.poppler_start;
  AppendFixed(out_, start.x, MoveDigits(start.x, 0)) << ' ';
  AppendFixed(out_, start.y, MoveDigits(start.y, 0)) << " m n ";
}

// A form drawn in a text block leaves mutool's text matrix where the form's content left it, and poppler's where it
// was. Where the two turn or scale otherwise, a Tm sets poppler's at the run, and a form that paints nothing sets
// mutool's. The block holds nothing else, so that mutool draws no text of it within that form, and each viewer has the
// line start at the run.
void TextWriter::WritePopplerTextMatrix(const VUZE_TextObject& text) {
  leading_adjustments_.clear();
  exact_leading_.clear();
  leading_size_.reset();
  summed_position_.reset();
  summed_line_.reset();
  const PreciseMatrix& poppler = *text.poppler_text_matrix;
  CQX_ByteTextBuffer mutool;
  AppendMatrix(mutool, LineMatrix(text)) << " Tm";
  VUZE_Stream& form = FormOfTextPlace(mutool);
  // Where poppler's content matrix has the run, lifted by the rise as at mutool's.
  const PrecisePoint lift = poppler.Transform({0, static_cast<double>(text.text_state->rise)});
  PreciseMatrix at = poppler;
  at.e = text.poppler_start->x + lift.x;
  at.f = text.poppler_start->y + lift.y;
  AppendMatrix(out_, LineMatrix(text, at)) << " Tm ";
  out_.AppendResource(form, ResourceType::XObject) << " Do ";
}

VUZE_Stream& TextWriter::FormOfTextPlace(const CQX_ByteTextBuffer& content) {
  const CQX_ByteStringView bytes = content.GetByteStringView();
  auto [entry, is_new] = matrix_forms_.try_emplace(std::string(bytes.data(), bytes.size()));
  if (is_new) {
    entry->second = std::make_unique<VUZE_Stream>();
    VUZE_Dictionary& form = *entry->second->GetDict();
    form.SetAtName("Type", "XObject");
    form.SetAtName("Subtype", "Form");
    form.SetAtRect("BBox", {});
    if (!content.Ok() || !entry->second->SetData(content.Span()))
      throw std::bad_alloc();
  }
  return *entry->second;
}

// Under their own size, with the font's size back after them.
void TextWriter::WriteSizedLeading(const VUZE_TextObject& text) {
  if (!leading_size_)
    return;
  const VUZE_TextStateData& state = *text.text_state;
  const AdvanceNumbers numbers = AdvanceNumbers::Of(state).WithSize(*leading_size_);
  states_.WriteFont(state, *leading_size_);
  out_ << '[';
  for (size_t i = 0; i < leading_adjustments_.size(); ++i) {
    AppendNumber(i ? out_ << ' ' : out_, leading_adjustments_[i]);
    if (summed_position_)
      summed_position_ = summed_position_->AfterAdjustment(leading_adjustments_[i], numbers);
  }
  out_ << "]TJ ";
  states_.WriteFont(state, state.font_size);
  leading_adjustments_.clear();
  leading_size_.reset();
}

void TextWriter::WriteTextCodes(const VUZE_TextObject& text) {
  WriteCarrier(text);
  WriteSizedLeading(text);
  if (text.poppler_text_matrix)
    WritePopplerTextMatrix(text);
  else
    WritePopplerStart(text);
  const VUZE_Font& font = *text.font();
  const std::span<const TextItem> items = text.items();
  const bool has_kerning = text.CodeCount() != items.size() || !leading_adjustments_.empty() || !exact_leading_.empty();
  if (has_kerning)
    out_ << '[';
  // Numbers in a row need a space between them.
  bool after_number = false;
  const auto append_adjustment = [&](float adjustment) {
    AppendNumber(after_number ? out_ << ' ' : out_, adjustment);
    after_number = true;
  };
  for (const float adjustment : leading_adjustments_)
    append_adjustment(adjustment);
  for (const double adjustment : exact_leading_) {
    AppendFixed(after_number ? out_ << ' ' : out_, adjustment, AdjustmentDigits(adjustment));
    after_number = true;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const bool is_last = i + 1 == items.size();
    const bool kerning_follows = !is_last && items[i + 1].IsKerning();
    if (items[i].IsKerning()) {
      if (!is_last)
        append_adjustment(items[i].position);
      continue;
    }
    after_number = false;
    std::array<uint8_t, kMaxCodeLength> code;
    if (const uint32_t stray = items[i].stray) {
      for (uint32_t index = stray >> 24; index-- > 0;)
        string_bytes_ += static_cast<char>(stray >> 8 * index);
    } else {
      string_bytes_.append(code.begin(), code.begin() + font.EncodeCode(items[i].code, code));
    }
    if (is_last || kerning_follows) {
      const CQX_ByteString token = PDF_EncodeString(string_bytes_, font.GetKind() == FontKind::CID);
      if (token.empty())
        throw std::bad_alloc();
      out_ << token;
      string_bytes_.clear();
    }
  }
  out_ << (has_kerning ? "]TJ " : "Tj ");
  at_block_start_ = false;
  previous_ = &text;
  SumWritten(text);
}

// A last adjustment is not written: the next run's adjustments before it stand for it.
void TextWriter::SumWritten(const VUZE_TextObject& text) {
  if (!summed_position_ || !SumsAdvancesExactly(text)) {
    summed_position_.reset();
  } else {
    const AdvanceNumbers numbers = AdvanceNumbers::Of(*text.text_state);
    for (const float adjustment : leading_adjustments_)
      summed_position_ = summed_position_->AfterAdjustment(adjustment, numbers);
    for (const double adjustment : exact_leading_)
      summed_position_ = summed_position_->AfterAdjustment(adjustment, static_cast<float>(adjustment), numbers);
    std::span<const TextItem> items = text.items();
    if (!items.empty() && items.back().IsKerning())
      items = items.first(items.size() - 1);
    summed_position_ = AfterItemsOf(text, numbers, *summed_position_, items);
  }
  leading_adjustments_.clear();
  exact_leading_.clear();
}

}  // namespace content
