#include "content/page/generator/content_generator.h"

#include <algorithm>
#include <new>
#include <optional>

#include "codec/filters/zlib_stream.h"
#include "content/page/form_xobject.h"
#include "content/page/generator/date_record.h"
#include "content/page/generator/object_writer.h"
#include "content/page/page.h"
#include "core/io/chunk_file_stream.h"
#include "core/platform/pause.h"
#include "document/document.h"

// One pass over the objects. With a chunk store, the content is spooled there instead of growing in memory; without
// one, content that grows beyond the threshold is deflated as it comes, as the writer would deflate it whole.
class VUZE_ContentGenerator::Run {
 public:
  Run(VUZE_ContentHolder& holder, const VUZE_FormXObject* form)
      : holder_(holder),
        position_(holder.FirstPosition()),
        spool_(QxCreateChunkFileStream(holder.document()->ChunkStore())) {
    holder.ClearUsedNames();
    if (!spool_)
      out_.EstimateSize(std::min(holder.ObjectCount() * kTypicalObjectSize, 2 * kSpoolThreshold));
    if (form)
      writer_.BeginForm(*form);
    else
      writer_.BeginPage();
  }

  GeneratorStatus WriteObjects(IQX_Pause* pause) {
    while (const VUZE_GraphicsObject* object = holder_.NextObject(position_)) {
      writer_.WriteObject(*object);
      if (!Spool(kSpoolThreshold))
        return GeneratorStatus::Failed;
      if (position_ && pause && pause->ShouldPause())
        return GeneratorStatus::ToBeContinued;
    }
    writer_.End();
    return Store() ? GeneratorStatus::Done : GeneratorStatus::Failed;
  }

 private:
  static constexpr size_t kSpoolThreshold = 65536;
  // Room taken at the start saves copying the content as it grows.
  static constexpr size_t kTypicalObjectSize = 80;

  bool Spool(size_t threshold) {
    if (!out_.Ok() || out_.size() < threshold)
      return out_.Ok();
    const bool written = spool_ ? spool_->WriteBlock(out_.data(), out_.size()) : deflater_.Write(out_.Span());
    deflating_ = !spool_;
    out_.Clear();
    return written;
  }

  bool Store() {
    // Content that stayed below the threshold is left for the writer, which deflates it as it chooses.
    if (!Spool(spool_ || deflating_ ? 1 : SIZE_MAX) || (spool_ && !spool_->Flush()))
      return false;
    std::optional<HeapBytes> deflated;
    if (deflating_ && !(deflated = deflater_.Finish()))
      return false;
    VUZE_Dictionary& dict = *holder_.dict();
    VUZE_Stream* stream =
        holder_.form_stream() ? holder_.form_stream() : holder_.document()->GetWritableContentStream(dict);
    if (!stream)
      return false;
    if (const int64_t size = spool_ ? spool_->GetSize() : 0; size > 0) {
      stream->SetFileData(std::move(spool_), 0, size);
    } else if (deflated) {
      stream->SetData(std::move(*deflated));
      stream->GetDict()->SetAtName("Filter", "FlateDecode");
    } else {
      stream->SetData(out_.TakeBytes());
    }
    // ISO 32000-1, 14.5: by this date, the owner of the private data sees that the content has changed.
    if (dict.KeyExist("PieceInfo")) {
      VUZE_DateRecord now;
      now.SetCurrentTime();
      dict.SetAtString("LastModified", now.ToPDFString());
    }
    return true;
  }

  VUZE_ContentHolder& holder_;
  ObjectPosition position_;
  ReleasePtr<CQX_ChunkFileStream> spool_;
  content::Output out_{holder_};
  content::ObjectWriter writer_{out_};
  FlateWriter deflater_;
  bool deflating_ = false;
};

VUZE_ContentGenerator::VUZE_ContentGenerator(VUZE_Page* page) : page_(page) {}
VUZE_ContentGenerator::VUZE_ContentGenerator(VUZE_FormXObject* form) : form_(form) {}
VUZE_ContentGenerator::~VUZE_ContentGenerator() = default;

bool VUZE_ContentGenerator::Start() {
  VUZE_ContentHolder* holder = form_ ? static_cast<VUZE_ContentHolder*>(form_) : page_;
  if (!holder || !holder->dict() || holder->parse_state() == ParseState::Parsing ||
      holder->parse_state() == ParseState::Failed)
    return false;
  try {
    if (!run_ && status_ != GeneratorStatus::Done)
      run_ = std::make_unique<Run>(*holder, form_);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

GeneratorStatus VUZE_ContentGenerator::Continue(IQX_Pause* pause) {
  if (!run_)
    return status_;
  try {
    status_ = run_->WriteObjects(pause);
  } catch (const std::bad_alloc&) {
    status_ = GeneratorStatus::Failed;
  }
  if (status_ != GeneratorStatus::ToBeContinued)
    run_.reset();
  return status_;
}
