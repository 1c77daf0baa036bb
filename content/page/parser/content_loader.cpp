/*
 * Reads the content streams of a page or form in chunks and passes them to an interpreter made for
 * that holder. A start call gathers the streams and builds the interpreter from a setup; Continue
 * then reads chunk after chunk until the streams end, something fails or the caller asks for a
 * pause. The stream index, the open reader and the chunk buffer are members, so a later Continue
 * goes on where the last one stopped.
 */
#include "content/page/parser/content_loader.h"

#include <algorithm>
#include <new>

#include "content/page/page.h"
#include "content/page/parser/content_interpreter.h"
#include "core/platform/pause.h"
#include "document/filters/stream_filter.h"
#include "document/objects/objects.h"

namespace {

// A font can ask for 256 glyph descriptions at once.
constexpr size_t kGlyphBudget = size_t{4} << 20;

// poppler draws nothing of a page whose /Contents lists what is no stream; mutool passes over it.
std::vector<const VUZE_Stream*> ContentStreams(const VUZE_Dictionary& page, bool& lists_other) {
  std::vector<const VUZE_Stream*> streams;
  if (const VUZE_Array* parts = page.GetArray("Contents")) {
    for (size_t i = 0; i < parts->size(); ++i)
      streams.push_back(parts->GetStreamAt(i));
    // This has to look before the erase below, which drops the nulls that mark entries that are no
    // stream. For stream, null, stream the flag is set and two streams are left to read.
    lists_other = std::ranges::find(streams, nullptr) != streams.end();
  } else {
    streams.push_back(page.GetStream("Contents"));
  }
  std::erase(streams, nullptr);
  return streams;
}

// ISO 32000-1, 11.6.6: these apply to the group as a whole, not to its objects.
void ResetTransparency(VUZE_ExtStateData& state) {
  state.SetBlendMode("Normal");
  state.stroke_alpha = state.fill_alpha = 1;
  state.soft_mask = nullptr;
  state.soft_mask_matrix = {};
}

}  // namespace

// Constructor and destructor are defined here because the header only declares the interpreter and
// filter types, and a unique_ptr needs the complete type to delete its object.
VUZE_ContentLoader::VUZE_ContentLoader() = default;
VUZE_ContentLoader::~VUZE_ContentLoader() = default;

void VUZE_ContentLoader::StartPage(VUZE_Page& page, const ParseOptions& options) {
  // Without a dictionary no interpreter is made, and Continue then answers Parsed at once.
  if (!page.dict())
    return;
  VUZE_ContentInterpreter::Setup setup;
  streams_ = ContentStreams(*page.dict(), setup.poppler_stopped);
  setup.resources = {page.resources()};
  setup.states.color_state.ResetToBlack();
  setup.bbox = page.crop_box();
  setup.options = options;
  interpreter_ =
      std::make_unique<VUZE_ContentInterpreter>(page, own_session_.emplace(options.budget), std::move(setup));
}

void VUZE_ContentLoader::StartForm(VUZE_FormXObject& form, const FormParseArguments& arguments) {
  streams_ = {form.form_stream()};
  // Both pointers may be null. ReadStreams writes through them only after the last stream is
  // finished, so their targets must live until then, and a failed parse leaves them unwritten.
  glyph_ = arguments.glyph;
  text_place_ = arguments.text_place;
  VUZE_ContentInterpreter::Setup setup;
  setup.resources = {form.resources(), form.parent_resources(), form.page_resources()};
  if (arguments.initial_states)
    setup.states = *arguments.initial_states;
  // Comes after the initial states are copied, since that copy would bring back the caller's blend
  // mode, alphas and soft mask.
  if (form.group().is_group)
    ResetTransparency(setup.states.ext_state.GetWritable());
  setup.parser_matrix = PreciseMatrix::From(arguments.parent_matrix);
  setup.options = arguments.options;
  setup.level = arguments.level;
  setup.is_glyph = glyph_ != nullptr;
  setup.drawn_in_text_block = text_place_ != nullptr;
  setup.block_text_under_matrix = arguments.block_text_under_matrix;
  ParseSession& session =
      arguments.session ? *arguments.session : own_session_.emplace(glyph_ ? kGlyphBudget : arguments.options.budget);
  interpreter_ = std::make_unique<VUZE_ContentInterpreter>(form, session, std::move(setup));
  interpreter_->EnterForm(*form.dict());
}

ParseState VUZE_ContentLoader::Continue(IQX_Pause* pause) {
  if (!interpreter_)
    return ParseState::Parsed;
  try {
    return ReadStreams(pause);
  } catch (const std::bad_alloc&) {
    return ParseState::Failed;
  }
}

ParseState VUZE_ContentLoader::ReadStreams(IQX_Pause* pause) {
  while (stream_index_ < streams_.size()) {
    // ReadChunk advances the index when a stream ends, so the old value is kept to charge a loss
    // to the stream just read.
    const size_t stream = stream_index_;
    const bool has_read = ReadChunk();
    ParseIssues& issues = interpreter_->issues();
    if (!has_read)
      issues.NoteLoss(ContentLoss::Unreadable);
    // Zero means that no stream has been named yet; the first one to lose content stays named.
    if (issues.lost_content && issues.loss_stream == 0)
      issues.loss_stream = streams_[stream]->GetObjNum();
    if (!has_read)
      return ParseState::Failed;
    // A pause is considered only while there is more to read, so the last chunk runs on into the
    // finishing steps within the same call.
    if (stream_index_ < streams_.size() && pause && pause->ShouldPause())
      return ParseState::Parsing;
  }
  interpreter_->FinishContent();
  if (glyph_)
    *glyph_ = interpreter_->glyph_metrics();
  if (text_place_)
    *text_place_ = interpreter_->text_place();
  return ParseState::Parsed;
}

bool VUZE_ContentLoader::ReadChunk() {
  if (chunk_.empty() && !chunk_.AllocateUninitialized(kChunkSize))
    return false;
  if (!reader_)
    reader_ = VUZE_StreamFilter::Create(*streams_[stream_index_]);
  const size_t size = reader_->ReadBlock(chunk_.Span());
  if (reader_->HasFailed() || !interpreter_->ParseData(chunk_.Span().first(size)))
    return false;
  // A full chunk doesn't show whether more follows. A stream of 40960 bytes takes three reads, of
  // 20480, 20480 and 0 bytes, and the short one ends it.
  if (size == kChunkSize)
    return true;
  if (reader_->HasLostData())
    interpreter_->NoteLostContent(reader_->HasPassedOverFilter() ? ContentLoss::PassedOverFilter
                                                                 : ContentLoss::DamagedData);
  reader_.reset();
  // Moves on before FinishToken, which is told whether another stream follows: with two streams,
  // true after the first and false after the second.
  ++stream_index_;
  return interpreter_->FinishToken(stream_index_ < streams_.size());
}
