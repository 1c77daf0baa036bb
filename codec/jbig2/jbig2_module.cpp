/*
 * Runs the JBIG2 decoder for callers that want a result at once or in pausable steps. Each start
 * resets the context, creates a decoder and passes its status to Conclude, which on success has
 * Deliver hand over the page. A page from a file is moved into the caller's object, while an
 * embedded one is decoded straight into the caller's rows and inverted there. The one-shot methods
 * take the same path with a temporary context and no pause.
 */
#include "codec/jbig2/jbig2_module.h"

#include <algorithm>
#include <utility>

#include "codec/jbig2/stream/context.h"
#include "codec/jbig2/stream/symbol_dict_cache.h"
#include "core/io/stream.h"

class CCodec_Jbig2Context : public CQX_Object {
 public:
  Jbig2Progress StartFile(CJBig2_Module& messages, IQX_FileRead& file, Jbig2Page& page, IQX_Pause* pause) {
    *this = {};
    const int64_t size = file.GetSize();
    if (size <= 0 || std::cmp_greater(size, CJBig2_BitStream::kMaxSize))
      return Jbig2Progress::Failed;
    // This result is not stored: `progress_` stays Failed after the reset, so a later Continue
    // answers Failed.
    if (!file_data_.AllocateUninitialized(size))
      return Jbig2Progress::OutOfMemory;
    if (!file.ReadBlock(file_data_.data(), 0, file_data_.size()))
      return Jbig2Progress::Failed;
    page_ = &page;
    decoder_ = CJBig2_Context::Create(messages, {file_data_}, jbig2::Organisation::File);
    return Conclude(decoder_ ? decoder_->GetFirstPage(pause) : jbig2::Status::Failed);
  }

  Jbig2Progress StartEmbedded(CJBig2_Module& messages, CJBig2_SymbolDictCache* cache, const Jbig2Source& source,
                              const Jbig2Destination& destination, IQX_Pause* pause) {
    *this = {};
    if (!jbig2::IsWellFormed({destination.rows, destination.width, destination.height, destination.pitch}))
      return Jbig2Progress::Failed;
    // A second view of the rows that the decoder draws into, kept so that Deliver can invert them
    // at the end.
    destination_ = CJBig2_Image(destination);
    destination_.Fill(false);
    decoder_ = CJBig2_Context::Create(messages, source, jbig2::Organisation::Embedded, cache);
    return Conclude(decoder_ ? decoder_->GetFirstPageInto(destination, pause) : jbig2::Status::Failed);
  }

  Jbig2Progress Continue(IQX_Pause* pause) {
    // Does nothing unless paused, so a finished page is not delivered, or inverted, twice. The
    // decoder is freed once the work ends here, which is why GetPageInfo then has nothing to give;
    // a start that finishes by itself keeps it.
    if (progress_ == Jbig2Progress::Paused && Conclude(decoder_->Continue(pause)) != Jbig2Progress::Paused)
      decoder_.reset();
    return progress_;
  }

  const CJBig2_Context* Decoder() const { return decoder_.get(); }

 private:
  Jbig2Progress Conclude(jbig2::Status status) {
    if (status == jbig2::Status::Paused)
      return progress_ = Jbig2Progress::Paused;
    // Success of the decoder is not enough: Deliver must also obtain the page.
    return progress_ = status == jbig2::Status::Success && Deliver() ? Jbig2Progress::Finished : Jbig2Progress::Failed;
  }

  bool Deliver() {
    if (!page_) {
      // JBIG2 has 1 for black, whereas PDF expects 0 for black from this filter. After a failure
      // the rows are left uninverted.
      destination_.Invert();
      return true;
    }
    std::optional<Jbig2Page> page = decoder_->TakePage();
    if (page)
      *page_ = std::move(*page);
    return page.has_value();
  }

  // Of a file.
  HeapBytes file_data_;
  // Null for an embedded stream, which is how Deliver tells the two kinds apart.
  Jbig2Page* page_ = nullptr;
  // Of an embedded stream.
  CJBig2_Image destination_;

  // Declared after `file_data_`, over which it may have been created, and so destroyed before it
  // along with the context.
  std::unique_ptr<CJBig2_Context> decoder_;
  Jbig2Progress progress_ = Jbig2Progress::Failed;
};

namespace {

// Some writers embed a whole sequential file of one page, although PDF forbids the header.
std::span<const uint8_t> WithoutFileHeader(std::span<const uint8_t> data) {
  CJBig2_BitStream header(data);
  // Each read moves the stream on, so the order of the tests is that of the header: 8 bytes of ID,
  // 1 of flags and 4 of page count, 13 in all. The flags must match exactly, which rules out
  // random-access files and those without a page count. Data with nothing after the header is
  // returned whole.
  const bool has_header = std::ranges::equal(header.ReadBytes(jbig2::kFileId.size()), jbig2::kFileId) &&
                          header.ReadByte() == jbig2::kFileIsSequential && header.ReadInteger() == 1;
  return has_header && !header.Rest().empty() ? header.Rest() : data;
}

}  // namespace

CJBig2_SymbolDictCache& CCodec_Jbig2Module::GetSymbolDictCache(CacheSlot& slot) {
  if (!slot)
    slot = std::make_shared<CJBig2_SymbolDictCache>();
  return *slot;
}

std::optional<Jbig2Page> CCodec_Jbig2Module::DecodeFile(IQX_FileRead& file) {
  Jbig2Page page;
  if (CCodec_Jbig2Context().StartFile(messages_, file, page, nullptr) != Jbig2Progress::Finished)
    return std::nullopt;
  return page;
}

bool CCodec_Jbig2Module::DecodeEmbedded(const Jbig2Source& source, const Jbig2Destination& destination) {
  return CCodec_Jbig2Context().StartEmbedded(messages_, nullptr, source, destination, nullptr) ==
         Jbig2Progress::Finished;
}

ICodec_Jbig2Module::ContextPtr CCodec_Jbig2Module::CreateDecodeContext() {
  // The pointer changes from a plain deleter to one that calls this module, which must therefore
  // outlive the context. A null context never reaches the deleter.
  return {QxTryMakeUnique<CCodec_Jbig2Context>().release(), {this}};
}

Jbig2Progress CCodec_Jbig2Module::StartDecodeFile(CCodec_Jbig2Context* context, IQX_FileRead& file, Jbig2Page& page,
                                                  IQX_Pause* pause) {
  return context ? context->StartFile(messages_, file, page, pause) : Jbig2Progress::NoContext;
}

Jbig2Progress CCodec_Jbig2Module::StartDecodeEmbedded(CCodec_Jbig2Context* context, CacheSlot& cache,
                                                      const Jbig2Source& source, const Jbig2Destination& destination,
                                                      IQX_Pause* pause) {
  if (!context)
    return Jbig2Progress::NoContext;
  // Only the page's own data is searched for a file header; the globals and their key pass through
  // unchanged.
  const Jbig2Source segments = {WithoutFileHeader(source.data), source.globals, source.globals_key};
  return context->StartEmbedded(messages_, &GetSymbolDictCache(cache), segments, destination, pause);
}

Jbig2Progress CCodec_Jbig2Module::ContinueDecode(CCodec_Jbig2Context* context, IQX_Pause* pause) {
  return context ? context->Continue(pause) : Jbig2Progress::NoContext;
}

std::optional<Jbig2SegmentData> CCodec_Jbig2Module::GetPageInfo(CCodec_Jbig2Context* context) {
  return context && context->Decoder() ? context->Decoder()->CollectSegmentData() : std::nullopt;
}

void CCodec_Jbig2Module::DestroyDecodeContext(CCodec_Jbig2Context* context) {
  // Deletion belongs here because the header only declares the context's class, and its destructor
  // is known in this file.
  delete context;
}
