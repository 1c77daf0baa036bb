#include "content/page/generator/object_writer.h"

#include <algorithm>
#include <cmath>

#include "content/page/form_xobject.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/generator/inline_image_writer.h"
#include "content/page/generator/path_writer.h"
#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/objects/summed_position.h"
#include "content/page/pattern/pattern.h"
#include "document/objects/objects.h"

namespace content {
namespace {

CQX_ByteStringView PaintOperator(FillType fill_type, bool stroke) {
  switch (fill_type) {
    case FillType::EvenOdd:
      return stroke ? "B* " : "f* ";
    case FillType::Winding:
      return stroke ? "B " : "f ";
    case FillType::None:
      break;
  }
  return stroke ? "S " : "n ";
}

// The text clip that `block` made, drawn in the clip that `first`, of that block, lies in, if `after`, the object
// after the block, lies in it.
const VUZE_ClipPathData* ClipMadeBy(const VUZE_GraphicsObject& first, int32_t block, const VUZE_GraphicsObject& after) {
  const uint32_t depth = first.clip_path() ? first.clip_path().Get()->depth : 0;
  for (const VUZE_ClipPathData* element = after.clip_path().Get(); element && element->depth > depth;
       element = element->outer.Get()) {
    if (element->depth == depth + 1 && element->outer.Get() == first.clip_path().Get())
      return element->IsText() && element->texts.front()->block_number == block ? element : nullptr;
  }
  return nullptr;
}

bool DrawnInClippingBlock(const VUZE_GraphicsObject& object, int32_t block) {
  return object.in_clipping_block() && object.in_clipping_block()->block == block;
}

CQX_AffineMatrix SoftMaskMatrix(const VUZE_GraphicsObject& object) {
  return object.ext_state() && object.ext_state()->soft_mask ? object.ext_state()->soft_mask_matrix
                                                             : CQX_AffineMatrix();
}

// The text parameters that text objects have built in, and that generated content therefore leaves at their defaults.
void WriteLineParameters(Output& out, const VUZE_TextStateData& current, const VUZE_TextStateData& next) {
  if (next.horizontal_scale != current.horizontal_scale)
    AppendNumber(out, Percentage(next.horizontal_scale)) << " Tz ";
  if (next.leading != current.leading)
    AppendNumber(out, next.leading) << " TL ";
  if (next.rise != current.rise)
    AppendNumber(out, next.rise) << " Ts ";
}

// TJ adjustments are in thousandths of the font size.
constexpr double kThousandthsOfText = 1000;

constexpr int kTilingPattern = 1;
constexpr int kUncolouredPaintType = 2;

// The clip that the form's box makes as its dictionary now gives box and matrix, where every object lies in it: the
// reader clips to it before the content begins.
const VUZE_ClipPathData* OwnBoxClip(const VUZE_FormXObject& form) {
  const VUZE_Dictionary& dict = *form.dict();
  const VUZE_GraphicsObject* first = form.FirstPosition();
  if (!first || !dict.GetArray("BBox"))
    return nullptr;
  const VUZE_ClipPathData* box = first->clip_path().Get();
  while (box && box->depth > 1)
    box = box->outer.Get();
  if (!box || box->depth != 1 || box->IsText() || !box->path || box->fill_type != FillType::Winding)
    return nullptr;
  const PreciseMatrix matrix = dict.GetDecimalMatrix("Matrix");
  const CQX_RectF rect = dict.GetArray("BBox")->GetRectWithZeros();
  std::vector<PointF> corners;
  for (const float x : {rect.left, rect.right}) {
    for (const float y : {rect.bottom, rect.top})
      corners.push_back(matrix.Transform({x, y}).Rounded());
  }
  const std::span<const CQX_PathPoint> points = box->path->GetPoints();
  const auto is_corner = [&](const CQX_PathPoint& point) {
    return std::ranges::find(corners, point.Position()) != corners.end();
  };
  const auto is_point = [&](PointF corner) {
    return std::ranges::any_of(points, [&](const CQX_PathPoint& point) { return point.Position() == corner; });
  };
  if (points.size() != 5 || !std::ranges::all_of(points, is_corner) || !std::ranges::all_of(corners, is_point))
    return nullptr;
  for (ObjectPosition position = form.FirstPosition(); position;) {
    const VUZE_ClipPathData* outermost = form.NextObject(position)->clip_path().Get();
    while (outermost && outermost->depth > 1)
      outermost = outermost->outer.Get();
    if (outermost != box)
      return nullptr;
  }
  return box;
}

// Whether the form's objects clip by its box and nothing else, and place no soft mask.
bool ClipsByItsBoxAlone(const VUZE_FormXObject& form, const VUZE_ClipPathData& box) {
  for (ObjectPosition position = form.FirstPosition(); position;) {
    const VUZE_GraphicsObject& object = *form.NextObject(position);
    const auto* text = object.As<VUZE_TextObject>();
    if (object.clip_path().Get() != &box || !SoftMaskMatrix(object).IsIdentity() ||
        (object.ext_state() && object.ext_state()->soft_mask) || (text && ModeClips(text->text_state->mode)))
      return false;
  }
  return true;
}

}  // namespace

void ObjectWriter::BeginForm(const VUZE_FormXObject& form) {
  // The objects already have the form's matrix applied, and the reader will apply it again.
  const PreciseMatrix inverse = form.dict()->GetDecimalMatrix("Matrix").Inverse().value_or(PreciseMatrix());
  undoes_form_matrix_ = !inverse.IsIdentity();
  // Written again under the inverse, the box would clip a rounding away from where the reader clips by the
  // dictionary, which moves where poppler lays out the cells of a pattern that fills to that clip.
  const VUZE_ClipPathData* box = undoes_form_matrix_ ? OwnBoxClip(form) : nullptr;
  nesting_.AssumeClip(box);
  // Content that clips by nothing else is written in the form's own space: text under the CTMs that the content
  // gave, so that readers multiply the same numbers as before, and the rest under the inverse each time.
  if (box && ClipsByItsBoxAlone(form, *box)) {
    undoes_form_matrix_ = false;
    to_form_ = inverse;
    texts_.WriteInFormSpace(inverse);
  } else if (undoes_form_matrix_) {
    AppendMatrix(out_, inverse) << " cm q ";
  }
  // ISO 32000-1, 8.7.3.3: an uncoloured cell paints in the colour of its use, where the content sets none; so does a
  // form drawn by content that had set none, as a cell's may be.
  const VUZE_Dictionary& dict = *form.dict();
  const VUZE_GraphicStates& inherited = form.inherited_states();
  const VUZE_ColorStateRef& colors = inherited.color_state;
  const bool uncoloured =
      dict.GetInteger("PatternType") == kTilingPattern && dict.GetInteger("PaintType") == kUncolouredPaintType;
  if (uncoloured || (colors && (!colors->fill.value.space() || !colors->stroke.value.space())))
    states_.LeaveUnsetColors();
  // A cell is drawn in the general state of the start of its pattern's content, which its own content takes as it
  // finds it: poppler keeps a soft mask in force where the pattern paints, and a dictionary that set one to None would
  // clear it.
  if (dict.GetInteger("PatternType") == kTilingPattern)
    states_.AssumeDefaultGeneralState();

  if (inherited.text_state)
    WriteLineParameters(out_, *inherited.text_state, {});
  if (colors && (colors->fill.value.IsPattern() || colors->stroke.value.IsPattern())) {
    inherited_pattern_colors_ = colors;
    states_.AssumeColors(colors);
  }
}

void ObjectWriter::WriteObject(const VUZE_GraphicsObject& object) {
  if (written_with_previous_ == &object) {
    written_with_previous_ = nullptr;
    return;
  }
  // poppler stops at an operator short of operands, here one that mutool passes over, and draws nothing after it.
  if (object.after_poppler_stop && !std::exchange(has_stopped_poppler_, true))
    out_ << " ri ";
  if (level_opener_ && !SharesOwnLevel(object))
    CloseOwnLevel();
  const bool opens_level = !level_opener_ && NeedsOwnLevel(object);
  if (const auto* form = object.As<VUZE_FormObject>();
      form && form->form && !opens_level && texts_.HoldsTextDrawnIn(*form)) {
    nesting_.Enter(object);
    return WriteFormInTextBlock(*form);
  }
  if (!opens_level && !level_opener_ && WritesInClippingBlock(object))
    return;
  if (opens_level || texts_.NeedEndText(object))
    texts_.EndText();
  nesting_.Enter(object);
  if (opens_level) {
    states_.PushState();
    level_opener_ = &object;
  } else if (const auto* text = object.As<VUZE_TextObject>(); text && !level_opener_ && !texts_.IsOpen()) {
    BeginClippingBlock(*text);
  }
  WriteByKind(object);
}

// A block that clips is written as it was parsed, in a q level that holds the clip it makes. Written as text that
// draws and a clip of its own, it would not be read the same where a clip mode gives way to another inside the block.
void ObjectWriter::BeginClippingBlock(const VUZE_TextObject& first) {
  if (first.block_number == VUZE_TextObject::kNoBlock || !nesting_.CanOpenTextClip())
    return;
  std::vector<const VUZE_TextObject*> run = {&first};
  const VUZE_GraphicsObject* after = PageObjectList::Next(&first);
  for (; after && (TextWriter::Joins(*run.back(), *after) || DrawnInClippingBlock(*after, first.block_number));
       after = PageObjectList::Next(after)) {
    if (const auto* text = after->As<VUZE_TextObject>())
      run.push_back(text);
  }
  const VUZE_ClipPathData* made = after ? ClipMadeBy(first, first.block_number, *after) : nullptr;
  const bool clips =
      made || std::ranges::any_of(run, [](const VUZE_TextObject* text) { return ModeClips(text->text_state->mode); });
  if (clips && texts_.BeginClippingBlock(made ? &made->texts : nullptr, run))
    nesting_.OpenTextClip(made);
}

// mutool clips a path or shading drawn in a text block by the text that clipped before it there, and gathers the
// block's clip anew after it; poppler draws it unclipped and gathers on. Drawn in the block after the same runs, with
// no q level, which would end mutool's clip, it keeps both; else it is drawn before the block, as poppler draws it.
bool ObjectWriter::WritesInClippingBlock(const VUZE_GraphicsObject& object) {
  if (!object.in_clipping_block() || (!texts_.IsOpen() && !BeginClippingBlockAt(object)) ||
      !texts_.TakesDrawing(object))
    return false;
  // A CTM that changes nothing has mutool apply the clip of the text before, as the content did before the drawing.
  out_ << kAppliesClipText;
  WritePaintStates(object);
  if (const auto* path = object.As<VUZE_PathObject>()) {
    const float scale = std::max(path->matrix->GetXUnit(), path->matrix->GetYUnit());
    WritePath(out_, path->path, PointF(), scale, path->drawn_by);
    out_ << PaintOperator(path->fill_type, path->stroke);
  } else if (const auto* shading = object.As<VUZE_ShadingObject>()) {
    out_.AppendResource(*shading->shading->shading(), ResourceType::Shading) << " sh ";
  }
  return true;
}

// A block that clips whose first run that draws follows a path or shading drawn in it opens there.
bool ObjectWriter::BeginClippingBlockAt(const VUZE_GraphicsObject& drawing) {
  const int32_t block = drawing.in_clipping_block()->block;
  std::vector<const VUZE_TextObject*> run;
  const VUZE_GraphicsObject* after = PageObjectList::Next(&drawing);
  for (; after; after = PageObjectList::Next(after)) {
    const auto* text = after->As<VUZE_TextObject>();
    if (text && text->block_number == block)
      run.push_back(text);
    else if (!DrawnInClippingBlock(*after, block))
      break;
  }
  const VUZE_ClipPathData* made = after ? ClipMadeBy(drawing, block, *after) : nullptr;
  if (!made || to_form_ || !nesting_.CanOpenTextClip() ||
      !TextWriter::CanBeginClippingBlockAt(made->texts, drawing, run))
    return false;
  nesting_.Enter(drawing);
  nesting_.OpenTextClip(made);
  texts_.BeginClippingBlockAt(made->texts, drawing, run);
  return true;
}

// Placing a soft mask multiplies the CTM by a matrix and its inverse, which leaves it slightly skewed until a Q.
bool ObjectWriter::NeedsOwnLevel(const VUZE_GraphicsObject& object) const {
  return !SoftMaskMatrix(object).IsIdentity() ||
         (inherited_pattern_colors_ && object.color_state != inherited_pattern_colors_);
}

bool ObjectWriter::SharesOwnLevel(const VUZE_GraphicsObject& object) const {
  return object.clip_path() == level_opener_->clip_path() && object.marks() == level_opener_->marks() &&
         SoftMaskMatrix(object) == SoftMaskMatrix(*level_opener_) &&
         (!inherited_pattern_colors_ || object.color_state == level_opener_->color_state);
}

void ObjectWriter::CloseOwnLevel() {
  texts_.EndText();
  if (std::exchange(level_opener_, nullptr))
    states_.PopState();
}

void ObjectWriter::End() {
  CloseOwnLevel();
  nesting_.CloseAll();
  if (undoes_form_matrix_)
    out_ << " Q";
}

void ObjectWriter::WriteByKind(const VUZE_GraphicsObject& object) {
  switch (object.type()) {
    case PageObjectType::Text:
      return texts_.WriteTextObject(*object.As<VUZE_TextObject>());
    case PageObjectType::Path:
      return WritePathObject(*object.As<VUZE_PathObject>());
    case PageObjectType::Image:
      return WriteImageObject(*object.As<VUZE_ImageObject>());
    case PageObjectType::Shading:
      return WriteShadingObject(*object.As<VUZE_ShadingObject>());
    case PageObjectType::Form:
      return WriteFormObject(*object.As<VUZE_FormObject>());
    case PageObjectType::Empty:
      return;
  }
}

void ObjectWriter::OpenMatrix(const CQX_AffineMatrix& matrix) {
  out_ << "q ";
  if (to_form_)
    AppendMatrix(out_, *to_form_) << " cm ";
  AppendMatrix(out_, matrix) << " cm ";
}

void ObjectWriter::WritePaintStates(const VUZE_GraphicsObject& object, std::optional<float> mutool_width) {
  states_.WriteColorState(object.color_state);
  states_.WriteStrokeState(object.stroke_state, mutool_width);
  states_.WriteGeneralState(object.ext_state());
}

// mutool clips to a lone move that poppler skips, and so draws nothing till the Q.
bool ObjectWriter::OpenPopplerAlone(const VUZE_GraphicsObject& object) {
  const bool alone = object.drawn_by == VUZE_GraphicsObject::DrawnBy::Poppler;
  if (alone)
    out_ << "q 0 0 /P m W n ";
  return alone;
}

namespace {

bool AlikeButForTheWidth(const CQX_StrokeState& one, const CQX_StrokeState& other) {
  return one.line_cap == other.line_cap && one.line_join == other.line_join && one.dashes == other.dashes &&
         one.dash_phase == other.dash_phase && one.miter_limit == other.miter_limit;
}

}  // namespace

// mutool's reading of a path that poppler draws otherwise, drawn alike but for its points or its width.
const VUZE_PathObject* ObjectWriter::MutoolReadingAfter(const VUZE_PathObject& poppler) {
  if (poppler.drawn_by != VUZE_GraphicsObject::DrawnBy::Poppler)
    return nullptr;
  const VUZE_GraphicsObject* next = PageObjectList::Next(&poppler);
  const VUZE_PathObject* mutool = next ? next->As<VUZE_PathObject>() : nullptr;
  const bool alike =
      mutool && mutool->drawn_by == VUZE_GraphicsObject::DrawnBy::Mutool && mutool->fill_type == poppler.fill_type &&
      mutool->stroke == poppler.stroke && mutool->after_poppler_stop == poppler.after_poppler_stop &&
      mutool->color_state == poppler.color_state && AlikeButForTheWidth(*mutool->stroke_state, *poppler.stroke_state) &&
      mutool->clip_path() == poppler.clip_path() && mutool->ext_state() == poppler.ext_state() &&
      mutool->marks() == poppler.marks() && *mutool->matrix == *poppler.matrix &&
      SoftMaskMatrix(*mutool) == SoftMaskMatrix(poppler);
  return alike ? mutool : nullptr;
}

void ObjectWriter::WritePathObject(const VUZE_PathObject& object) {
  if (object.path.IsEmpty())
    return;
  WritePaintStates(object);
  const float scale = std::max(object.matrix->GetXUnit(), object.matrix->GetYUnit());
  CQX_ByteTextBuffer both;
  const VUZE_PathObject* mutool = MutoolReadingAfter(object);
  if (mutool && WriteTwoReadings(both, object.path, mutool->path, scale)) {
    written_with_previous_ = mutool;
    if (mutool->stroke_state->line_width != object.stroke_state->line_width)
      states_.WriteLineWidths(mutool->stroke_state->line_width, object.stroke_state->line_width);
  }
  const bool poppler_alone = !written_with_previous_ && OpenPopplerAlone(object);
  const bool has_matrix = !object.matrix->IsIdentity() || to_form_;
  if (has_matrix)
    OpenMatrix(object.matrix);
  // In the coordinates that it was drawn in: poppler reckons a path behind a translation a few units of the last place
  // elsewhere, and so moves an edge that lies on half a pixel, of a stroke or a fill, to the next pixel.
  if (written_with_previous_)
    out_ << both.GetByteStringView();
  else
    WritePath(out_, object.path, PointF(), scale, poppler_alone ? VUZE_GraphicsObject::DrawnBy::Both : object.drawn_by);
  out_ << PaintOperator(object.fill_type, object.stroke) << (has_matrix ? "Q " : "") << (poppler_alone ? "Q " : "");
}

void ObjectWriter::WriteImageObject(const VUZE_ImageObject& object) {
  const CQX_AffineMatrix& matrix = object.matrix;
  if (!object.image || !object.image->stream() || (matrix.a == 0 && matrix.b == 0) || (matrix.c == 0 && matrix.d == 0))
    return;
  states_.WriteColorState(object.color_state);
  states_.WriteGeneralState(object.ext_state());
  const bool poppler_alone = OpenPopplerAlone(object);
  OpenMatrix(matrix);
  VUZE_ImageXObject& image = *object.image;
  if (image.is_inline()) {
    out_ << '\n';
    WriteInlineImage(out_, image);
  } else {
    image.MakeStreamIndirect();
    out_.AppendResource(*image.stream(), ResourceType::XObject) << " Do";
  }
  out_ << (poppler_alone ? " Q Q\n" : " Q\n");
}

void ObjectWriter::WriteShadingObject(const VUZE_ShadingObject& object) {
  if (!object.shading || !object.shading->shading())
    return;
  WritePaintStates(object);
  const bool poppler_alone = OpenPopplerAlone(object);
  OpenMatrix(object.matrix);
  out_.AppendResource(*object.shading->shading(), ResourceType::Shading) << (poppler_alone ? " sh Q Q\n" : " sh Q\n");
}

void ObjectWriter::WriteFormObject(const VUZE_FormObject& object) {
  if (!object.form)
    return;
  WritePaintStates(object, object.mutool_line_width);
  if (object.text_state) {
    states_.WriteTextStateOps(*object.text_state);
    states_.WriteRenderMode(WithoutClipping(object.text_state->mode));
  }
  const bool poppler_alone = OpenPopplerAlone(object);
  OpenMatrix(object.matrix);
  if (object.text_state)
    WriteLineParameters(out_, {}, *object.text_state);
  if (object.block_place)
    WriteBlockPlace(object);
  out_.AppendResource(*object.form->form_stream(), ResourceType::XObject)
      << (object.block_place ? " Do ET Q" : " Do Q") << (poppler_alone ? " Q\n" : "\n");
}

CQX_ByteTextBuffer ObjectWriter::MutoolPlace(const VUZE_FormObject& object) {
  const VUZE_FormObject::BlockPlace& place = *object.block_place;
  const VUZE_TextStateData* state = object.text_state.Get();
  const bool vertical = state && state->font && state->font->IsVertical();
  const double along = vertical ? place.along.y : place.along.x;
  const double across = vertical ? place.along.x : place.along.y;
  const double scale = vertical || !state ? 1.0 : Decimal(state->horizontal_scale);
  const double unit = state ? double(state->font_size) * scale / kThousandthsOfText : 0;
  const bool adjusts = along != 0 && across == 0 && unit != 0 && std::isfinite(unit) && state->font;
  PreciseMatrix matrix = place.line_matrix;
  if (!adjusts) {
    const PrecisePoint at = matrix.Transform(place.along);
    matrix.e = at.x;
    matrix.f = at.y;
  }
  CQX_ByteTextBuffer mutool;
  AppendMatrix(mutool, matrix) << " Tm";
  if (adjusts) {
    const double adjustment = -along / unit;
    AppendFixed(mutool << " [", adjustment, AdjustmentDigits(adjustment)) << "]TJ";
  }
  return mutool;
}

// mutool runs a form drawn in a text block on the block's text matrix, line and position, and poppler on its own line,
// from the corner of the form's box: the form is drawn in a block of its own that takes mutool there again, by a Tm at
// the line's start and an adjustment along it, which only moves the text position; where poppler's line lies
// elsewhere, a Tm sets poppler's and a form that paints nothing sets mutool's.
void ObjectWriter::WriteBlockPlace(const VUZE_FormObject& object) {
  const VUZE_FormObject::BlockPlace& place = *object.block_place;
  const CQX_ByteTextBuffer mutool = MutoolPlace(object);
  out_ << "BT ";
  if (place.poppler_line_matrix == place.line_matrix) {
    out_ << mutool.GetByteStringView() << ' ';
    return;
  }
  AppendMatrix(out_, place.poppler_line_matrix) << " Tm ";
  out_.AppendResource(texts_.FormOfTextPlace(mutool), ResourceType::XObject) << " Do ";
}

// mutool draws the text that it gathered in a block within a form drawn there, under the form's matrix and box, and
// poppler as it was shown: the form is drawn in the block that holds that text, with its states but no q level, which
// would be no part of a text object (ISO 32000-1, 8.2, figure 9), and the block ends after it.
void ObjectWriter::WriteFormInTextBlock(const VUZE_FormObject& object) {
  WritePaintStates(object, object.mutool_line_width);
  // The block's text leaves the leading at 0, and its scale and rise as the writer keeps them.
  const float leading = object.text_state ? object.text_state->leading : 0;
  if (const VUZE_TextStateData* state = object.text_state.Get()) {
    states_.WriteTextStateOps(*state);
    states_.WriteRenderMode(WithoutClipping(state->mode));
    states_.WriteHorizontalScale(state->horizontal_scale);
    states_.WriteRise(state->rise);
  }
  if (leading != 0)
    AppendNumber(out_, leading) << " TL ";
  out_.AppendResource(*object.form->form_stream(), ResourceType::XObject) << " Do ";
  if (leading != 0)
    out_ << "0 TL ";
  texts_.EndText();
}

}  // namespace content
