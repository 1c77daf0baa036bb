// The operators that draw images, forms and shadings.

#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/parser/content_interpreter.h"
#include "content/page/parser/inline_image_scanner.h"
#include "content/page/pattern/pattern.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"

namespace {

// About the memory and the work of entering a form, and of an inline image's stream and dictionary.
constexpr size_t kStreamCost = 1024;

int FirstVersionWithFilter(CQX_ByteStringView filter) {
  return filter == "JPXDecode"                              ? 15
         : filter == "JBIG2Decode"                          ? 14
         : filter == "FlateDecode" || filter == "LZWDecode" ? 12
                                                            : kPdfVersion10;
}

// For a colour space that does not load. A wrong guess makes an inline image swallow the content after it.
size_t GuessComponents(const VUZE_Object* color_space) {
  const auto* array = ObjectCast<VUZE_Array>(color_space);
  return array && array->GetStringViewAt(0) == "Indexed" ? 1 : 3;
}

// Notes, of the colours that a form starts with, the patterns as chosen by the content that draws it: they lie in that
// content's space, where the same pattern chosen in the form lies in the form's.
void MarkChosenOutside(VUZE_ColorStateRef& colors) {
  for (const PaintTarget target : {PaintTarget::Fill, PaintTarget::Stroke}) {
    if (colors && (*colors)[target].value.IsPattern() && !(*colors)[target].chosen_outside)
      colors.GetWritable()[target].chosen_outside = true;
  }
}

}  // namespace

void VUZE_ContentInterpreter::DrawXObject() {
  const CQX_ByteStringView name = operands_.GetString(0);
  VUZE_Object* resource = FindResourceObj(ResourceType::XObject, name);
  const auto* dict = ObjectCast<VUZE_Dictionary>(resource);
  VUZE_Stream* stream = dict ? StreamOfFormDictionary(*dict) : ObjectCast<VUZE_Stream>(resource);
  if (!stream)
    return Notify(MissingResource::XObject, ResourceType::XObject, name);
  const CQX_ByteStringView subtype = stream->GetDict()->GetStringView("Subtype");
  if (subtype == "Form")
    ProcessForm(*stream);
  else if (subtype == "Image" && !options_.text_only)
    AddImage(cache_.GetImage(stream));
}

// Some producers write a form like a page: as a dictionary with its content in "Contents".
VUZE_Stream* VUZE_ContentInterpreter::StreamOfFormDictionary(const VUZE_Dictionary& dict) const {
  VUZE_Stream* stream = dict.GetStream("Contents");
  if (dict.GetStringView("Subtype") != "Form" || !stream || stream == holder_.dict()->GetStream("Contents"))
    return nullptr;
  for (const auto& [key, value] : dict) {
    // An entry that the stream has may be in use, as the resources of an earlier visit are.
    if (key != "Contents" && !stream->GetDict()->KeyExist(key))
      stream->GetDict()->SetAt(key, value->Clone());
  }
  return stream;
}

void VUZE_ContentInterpreter::AddImage(ResourceRef<VUZE_ImageXObject> image) {
  const VUZE_Dictionary& dict = *image->stream()->GetDict();
  holder_.content_flags.has_transparency |= dict.KeyExist("SMask");
  if (dict.GetNameObject("Filter"))
    holder_.document()->RaiseFileVersion(FirstVersionWithFilter(dict.GetStringView("Filter")));

  auto object = std::make_unique<VUZE_ImageObject>();
  SetGraphicStates(*object);
  // An image that is no stencil paints in no colour, but its content chose colours all the same: the soft mask of a
  // shading pattern's ExtGState is in the file, though no viewer draws it.
  object->color_state = states_.color_state;
  object->image = std::move(image);
  object->matrix = Rounded(ToHolder());
  object->ComputeBBox();
  AppendObject(std::move(object));
}

std::optional<size_t> VUZE_ContentInterpreter::ReadInlineImage(std::span<const uint8_t> data, bool at_end) {
  const CQX_ByteStringView content(data);
  const std::optional<InlineHeader> header = FindInlineHeader(content);
  if (header && !header->has_data)
    return header->end;
  const VUZE_Dictionary* dict = header ? InlineDictionary(header->bytes) : nullptr;
  if (const auto length = dict ? BeginInlineData(*dict, content, header->end, at_end) : std::nullopt)
    return *length;
  // The data of an image with a malformed dictionary is read as content, in which its EI does nothing.
  const bool is_malformed = header && !dict;
  if (!at_end && !is_malformed)
    return std::nullopt;
  holder_.issues.NoteLoss(is_malformed ? ContentLoss::Other : ContentLoss::CutOffInlineImage);
  return is_malformed ? header->end : content.size();
}

const VUZE_Dictionary* VUZE_ContentInterpreter::InlineDictionary(CQX_ByteStringView text) {
  if (!inline_dict_ || text != inline_dict_text_) {
    inline_dict_ = ParseInlineDictionary(text);
    inline_dict_text_ = text;
  }
  return inline_dict_.get();
}

// `image` is the text from after BI, of which the dictionary takes `header_size` bytes. Answers the size up to the end
// of EI.
std::optional<size_t> VUZE_ContentInterpreter::BeginInlineData(const VUZE_Dictionary& dict, CQX_ByteStringView image,
                                                               size_t header_size, bool at_end) {
  VUZE_Object* entry = dict.GetElementValue("ColorSpace");
  ColorSpaceRef space = cache_.GetColorSpace(entry);
  VUZE_Object* resource = nullptr;
  if (!space && ObjectCast<VUZE_Name>(entry)) {
    resource = FindResourceObj(ResourceType::ColorSpace, entry->GetStringView());
    space = LoadColorSpace(resource);
    OnName(entry->GetStringView());
  }
  size_t work = 0;
  const std::optional<InlinePart> data = FindInlineData(
      image.substr(header_size), at_end, dict, space ? space->component_count() : GuessComponents(entry), work);
  // It takes no memory that lasts, and less time than content does.
  session_.Spend(work / 8);
  if (!data)
    return std::nullopt;
  const size_t end = header_size + data->end;
  if (!options_.text_only)
    FinishInlineImage(dict, image, data->bytes, end, resource);
  return end;
}

// `data` lies in `image`, which ends with EI at `end`.
void VUZE_ContentInterpreter::FinishInlineImage(const VUZE_Dictionary& dict, CQX_ByteStringView image,
                                                CQX_ByteStringView data, size_t end, VUZE_Object* color_space) {
  auto stream = std::make_unique<VUZE_Stream>(HeapBytes(), CloneObject(dict));
  if (!stream->SetData(data.Bytes(), true))
    return session_.Abort();
  const size_t data_start = data.data() - image.data();
  const size_t data_end = data_start + data.size();
  auto object = std::make_shared<VUZE_ImageXObject>(*holder_.document());
  object->AdoptStream(std::move(stream), true);
  object->set_inline_color_space(color_space);
  object->set_inline_text(
      {CQX_ByteString(image.substr(0, data_start)), CQX_ByteString(image.substr(data_end, end - data_end))});
  session_.Spend(kStreamCost);
  AddImage(std::move(object));
}

void VUZE_ContentInterpreter::ProcessForm(VUZE_Stream& stream) {
  if (&stream == holder_.form_stream() || !session_.forms_in_progress.insert(&stream).second)
    return;
  session_.Spend(kStreamCost);
  // mutool draws the text that it gathered in the block within the form, under the form's matrix. A form of no matrix
  // leaves it gathered, and a form of another matrix that it draws before anything draws that text takes it in turn:
  // mutool draws it within that form, and within this one, which the writer then keeps with that text.
  const bool unflushed = std::exchange(shows_unflushed_text_, false);
  const bool of_matrix = !stream.GetDict()->GetDecimalMatrix("Matrix").IsIdentity();
  bool drawn_within = false;
  bool* const under_matrix =
      unflushed && !of_matrix ? (block_text_under_matrix_ ? block_text_under_matrix_ : &drawn_within) : nullptr;
  if (unflushed && of_matrix && block_text_under_matrix_)
    *block_text_under_matrix_ = true;
  else if (unflushed && of_matrix)
    NoteTextDrawnInForm();
  // mutool runs a form drawn in a text block on the block's text matrix and leaves it as the form did; poppler does
  // not.
  std::optional<VUZE_TextPlace> mutool;
  if (in_text_block_ || drawn_in_text_block_)
    mutool.emplace();
  const bool uses_place_of_block = states_.uses_place_of_block;
  const bool moves_text = options_.forms_as_objects
                              ? AddFormObject(stream, mutool ? &*mutool : nullptr, under_matrix)
                              : InterpretFormInPlace(stream, mutool ? &*mutool : nullptr, under_matrix);
  if (drawn_within && !options_.forms_as_objects)
    NoteTextDrawnInForm();
  session_.forms_in_progress.erase(&stream);
  text_drawn_in_form_.reset();
  moves_text_ |= moves_text;
  const bool uses_place = mutool && mutool->uses_place_of_block;
  if (moves_text && mutool)
    GoOnFromForm(std::move(*mutool));
  // Drawn from this content's place, the form drew from what this content was given where that is a block's.
  states_.uses_place_of_block = uses_place_of_block || (uses_place && drawn_in_text_block_ && !has_own_text_place_);
}

// mutool draws the text that the block showed since it last drew its text within the form being entered, under a matrix
// other than the identity.
void VUZE_ContentInterpreter::NoteTextDrawnInForm() {
  holder_.issues.text_under_form_matrix = true;
  if (!holder_.issues.text_under_form_matrix_at)
    holder_.issues.text_under_form_matrix_at = unflushed_text_at_;
  text_drawn_in_form_ = std::pair{holder_.text_block_number(), unflushed_text_run_};
}

// Where both viewers' text matrices have the same linear part, and poppler is where the block put it, poppler's text
// stays where it would be by an offset from mutool's, since both move it by the same advances and moves: the text
// goes on from mutool's place, and keeps poppler's as a start of its own (`VUZE_TextObject::poppler_start`).
void VUZE_ContentInterpreter::GoOnFromForm(VUZE_TextPlace mutool) {
  if (!in_text_block_) {
    static_cast<VUZE_TextPlace&>(states_) = std::move(mutool);
    return;
  }
  // poppler takes back its whole text state after the form, and with it where the form's content put its own text
  // position (at the box's corner, before a move of its own): that is no part of mutool's place.
  mutool.poppler_point.reset();
  mutool.poppler_offset = mutool.poppler_line_offset = {};
  mutool.skipped_line_move = false;
  const auto plain = [](const VUZE_TextPlace& place) {
    return !place.mutool_matrix_of_form && !place.poppler_point && !place.skipped_line_move &&
           place.poppler_offset == PrecisePoint{} && place.poppler_line_offset == PrecisePoint{};
  };
  const bool turns = states_.poppler_form_matrix || mutool.text_matrix.Linear() != states_.text_matrix.Linear();
  if (!plain(states_) || !plain(mutool) || (turns && states_.poppler_form_offset && !states_.poppler_form_matrix)) {
    states_.mutool_matrix_of_form = true;
    return;
  }
  if (turns)
    return GoOnFromFormOfOtherMatrix(std::move(mutool));
  // Where poppler has the text position and the line start, and how far from mutool's.
  const auto poppler = [&](const PrecisePoint& point, const std::optional<PrecisePoint>& offset) {
    const PrecisePoint at = states_.text_matrix.Transform(point);
    return offset ? PrecisePoint{at.x + offset->x, at.y + offset->y} : at;
  };
  const auto offset = [&](const PrecisePoint& at, const PrecisePoint& point) -> std::optional<PrecisePoint> {
    const PrecisePoint there = states_.text_matrix.Transform(point);
    if (at == there)
      return std::nullopt;
    return PrecisePoint{at.x - there.x, at.y - there.y};
  };
  // Where poppler summed them, which a float advance would put a bit off.
  const auto summed = [](const std::optional<SummedPosition>& at) { return PrecisePoint{at->x, at->y}; };
  const bool sums = !states_.poppler_form_offset && states_.summed_position;
  const PrecisePoint position =
      sums ? summed(states_.summed_position) : poppler(states_.text_position, states_.poppler_form_offset);
  const PrecisePoint line_start = sums && states_.summed_line
                                      ? summed(states_.summed_line->Start())
                                      : poppler(states_.line_start, states_.poppler_form_line_offset);
  static_cast<VUZE_TextPlace&>(states_) = std::move(mutool);
  states_.poppler_form_offset = offset(position, states_.text_position);
  states_.poppler_form_line_offset = offset(line_start, states_.line_start);
  states_.poppler_form_shown_from = false;
}

// Where the form left mutool's text matrix turning or scaling otherwise, poppler's place is kept in its own text space,
// by its matrix and offsets there from mutool's, which the same moves and advances keep.
void VUZE_ContentInterpreter::GoOnFromFormOfOtherMatrix(VUZE_TextPlace mutool) {
  const PrecisePoint none;
  const PrecisePoint position_offset = states_.poppler_form_offset.value_or(none);
  const PrecisePoint line_offset = states_.poppler_form_line_offset.value_or(none);
  PrecisePoint position{states_.text_position.x + position_offset.x, states_.text_position.y + position_offset.y};
  PrecisePoint line_start{states_.line_start.x + line_offset.x, states_.line_start.y + line_offset.y};
  const PreciseMatrix matrix = states_.poppler_form_matrix.value_or(states_.text_matrix);
  // Where poppler summed them, which a float advance would put a bit off.
  const std::optional<PreciseMatrix> to_text = matrix.Inverse();
  if (!states_.poppler_form_offset && states_.summed_position && to_text) {
    position = to_text->Transform({states_.summed_position->x, states_.summed_position->y});
    if (states_.summed_line)
      line_start = to_text->Transform({states_.summed_line->Start().x, states_.summed_line->Start().y});
  }
  static_cast<VUZE_TextPlace&>(states_) = std::move(mutool);
  states_.poppler_form_matrix = matrix;
  states_.poppler_form_offset =
      PrecisePoint{position.x - states_.text_position.x, position.y - states_.text_position.y};
  states_.poppler_form_line_offset =
      PrecisePoint{line_start.x - states_.line_start.x, line_start.y - states_.line_start.y};
  states_.poppler_form_shown_from = false;
}

// The form starts where mutool's text stands, and none of poppler's places. Its moves are kept on with the block's:
// where the block does not go on from the form, their count no longer matches, and the block keeps no more.
void VUZE_ContentInterpreter::InheritTextPlace(VUZE_ParserStates& inherited) {
  inherited.mutool_matrix_of_form = false;
  inherited.poppler_form_offset = inherited.poppler_form_line_offset = std::nullopt;
  inherited.poppler_form_matrix.reset();
  inherited.poppler_point.reset();
  inherited.uses_place_of_block = false;
}

// Where each viewer has the line's start as the form is drawn: poppler's lies by its own offsets from mutool's, or in
// its own text space where a form before left mutool's turning otherwise.
VUZE_FormObject::BlockPlace VUZE_ContentInterpreter::PlaceOfBlock() const {
  const auto at = [](PreciseMatrix matrix, PrecisePoint start) {
    const PrecisePoint point = matrix.Transform(start);
    matrix.e = point.x;
    matrix.f = point.y;
    return matrix;
  };
  const PrecisePoint& start = states_.line_start;
  const PrecisePoint skipped{start.x + states_.poppler_line_offset.x, start.y + states_.poppler_line_offset.y};
  const PrecisePoint offset = states_.poppler_form_line_offset.value_or(PrecisePoint());
  PreciseMatrix poppler;
  if (states_.poppler_form_matrix) {
    poppler = at(*states_.poppler_form_matrix, {skipped.x + offset.x, skipped.y + offset.y});
  } else {
    poppler = at(states_.text_matrix, skipped);
    poppler.e += offset.x;
    poppler.f += offset.y;
  }
  return {
      at(states_.text_matrix, start), {states_.text_position.x - start.x, states_.text_position.y - start.y}, poppler};
}

bool VUZE_ContentInterpreter::AddFormObject(VUZE_Stream& stream, VUZE_TextPlace* text_place,
                                            bool* block_text_under_matrix) {
  Update(states_.text_state, &VUZE_TextStateData::horizontal_scale, static_cast<float>(states_.horizontal_scale));
  Update(states_.text_state, &VUZE_TextStateData::leading, static_cast<float>(states_.leading));
  Update(states_.text_state, &VUZE_TextStateData::rise, static_cast<float>(states_.rise));
  auto object = std::make_unique<VUZE_FormObject>();
  object->CopyStates(states_);
  SetGraphicStates(*object);
  object->matrix = Rounded(ToHolder());

  VUZE_ParserStates inherited = states_;
  inherited.clip_path = {};
  inherited.ctm = {};
  // mutool draws none of such a form, which is written so.
  inherited.mutool_clips_everything = false;
  MarkChosenOutside(inherited.color_state);
  if (text_place) {
    InheritTextPlace(inherited);
  } else {
    inherited.text_matrix = {};
    inherited.text_position = inherited.line_start = {};
  }
  if (const auto to_form = ToHolder().Inverse(); to_form && inherited.ext_state->soft_mask) {
    CQX_AffineMatrix& mask_matrix = inherited.ext_state.GetWritable().soft_mask_matrix;
    mask_matrix = Rounded(PreciseMatrix::From(mask_matrix) * *to_form);
  }
  object->form =
      std::make_unique<VUZE_FormXObject>(*holder_.document(), holder_.page_resources(), stream, InnermostResources());
  VUZE_FormXObject& form = *object->form;
  form.ParseAll({.initial_states = &inherited,
                 .text_place = text_place,
                 .block_text_under_matrix = block_text_under_matrix,
                 .options = options_,
                 .level = level_ + 1,
                 .session = &session_});
  if (block_text_under_matrix && *block_text_under_matrix && !block_text_under_matrix_)
    NoteTextDrawnInForm();
  if (const auto drawn = std::exchange(text_drawn_in_form_, std::nullopt))
    object->draws_text_of_block = VUZE_FormObject::BlockText{drawn->first, drawn->second};

  if (form.issues.clips_from_block_place && !in_text_block_)
    holder_.issues.clips_from_block_place |= drawn_in_text_block_;
  else if (form.issues.clips_from_block_place && !std::exchange(holder_.issues.drawn_in_clipping_block, true))
    holder_.issues.drawn_in_clipping_block_at =
        (states_.text_matrix * ToHolder()).Transform(states_.text_position).Rounded();
  if (text_place && text_place->uses_place_of_block && !states_.mutool_matrix_of_form)
    object->block_place = PlaceOfBlock();
  holder_.content_flags.Merge(form.content_flags);
  holder_.content_flags.has_transparency |= form.group().is_group;
  holder_.issues.missing_resource |= form.issues.missing_resource;
  if (!form.IsComplete() && !holder_.issues.incomplete_form) {
    const bool lost_within = !form.issues.lost_content && form.issues.incomplete_form;
    holder_.issues.incomplete_form_object = lost_within ? form.issues.incomplete_form_object : stream.GetObjNum();
    holder_.issues.form_loss = lost_within ? form.issues.form_loss : form.issues.loss;
  }
  holder_.issues.incomplete_form |= !form.IsComplete();
  holder_.issues.imprecise_geometry |= form.issues.imprecise_geometry;
  object->ComputeBBox();
  AppendObject(std::move(object));
  return form.issues.moves_text;
}

bool VUZE_ContentInterpreter::InterpretFormInPlace(VUZE_Stream& stream, VUZE_TextPlace* text_place,
                                                   bool* block_text_under_matrix) {
  VUZE_ParserStates inherited = states_;
  if (text_place)
    InheritTextPlace(inherited);
  const auto nested = std::make_unique<VUZE_ContentInterpreter>(
      holder_, session_,
      Setup{.resources = {stream.GetDict()->GetDict("Resources"), InnermostResources(), holder_.page_resources()},
            .states = std::move(inherited),
            .marks = marks_,
            .parser_matrix = parser_matrix_,
            .bbox = bbox_,
            .options = options_,
            .level = level_ + 1,
            .poppler_stopped = poppler_stopped_,
            .drawn_in_text_block = text_place != nullptr,
            .block_text_under_matrix = block_text_under_matrix});
  nested->EnterForm(*stream.GetDict());
  VUZE_StreamReader content;
  if (!content.LoadAllData(&stream) || !nested->ParseData(content.Span()) || !nested->FinishToken())
    holder_.issues.NoteLoss(ContentLoss::Other);
  nested->FinishContent();
  if (text_place)
    *text_place = nested->text_place();
  return nested->moves_text_;
}

void VUZE_ContentInterpreter::DrawShading() {
  const CQX_ByteStringView name = operands_.GetString(0);
  auto shading = std::static_pointer_cast<VUZE_ShadingPattern>(FindPattern(name, true));
  if (!shading)
    return;
  if (!shading->Load())
    return Notify(MissingResource::Shading, ResourceType::Shading, name);
  auto object = std::make_unique<VUZE_ShadingObject>();
  SetGraphicStates(*object);
  // Paints in no colour, as an image does, but keeps those chosen.
  object->color_state = states_.color_state;
  object->matrix = Rounded(ToHolder());
  object->bbox = states_.clip_path ? states_.clip_path.ComputeBox() : bbox_;
  if (shading->IsMesh())
    object->bbox.Intersect(shading->GetMeshBBox(object->matrix));
  object->shading = std::move(shading);
  AppendObject(std::move(object));
}
