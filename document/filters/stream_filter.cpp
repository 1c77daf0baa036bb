/*
 * Reads a stream by pull through filters that work by push. ReadBlock hands out pending output,
 * and when there is none Advance feeds the chain a block of stored bytes or asks it to finish.
 * Create builds the chain, with decryption put in front of decoding; without a chain, stored bytes
 * go straight to the caller's buffer. A failure is kept in failed_ and stops further reading.
 */
#include "document/filters/stream_filter.h"

#include <algorithm>
#include <utility>

#include "document/filters/decode_filters.h"
#include "document/security/crypto_handler.h"

VUZE_StreamFilter::VUZE_StreamFilter(const VUZE_Stream& stream) : stream_(stream), source_end_(stream.GetRawSize()) {}

VUZE_StreamFilter::~VUZE_StreamFilter() = default;

std::unique_ptr<VUZE_StreamFilter> VUZE_StreamFilter::Create(const VUZE_Stream& stream, bool raw) {
  std::unique_ptr<VUZE_StreamFilter> filter(new VUZE_StreamFilter(stream));
  if (!raw)
    filter->chain_ = PDF_BuildDecodeChain(*stream.GetDict());
  // This must follow the building of the chain, since StartDecryption takes the existing chain as
  // the destination of the decrypted bytes.
  if (const StreamFileRange* range = stream.GetFileRange(); range && range->crypto)
    filter->StartDecryption(*range);
  if (filter->chain_) {
    const int64_t block_size = std::min<int64_t>(stream.GetRawSize(), CQX_DataFilter::kBlockSize);
    // Adds to failed_ rather than setting it, so that a failure in StartDecryption is not lost.
    filter->failed_ |= !filter->read_buffer_.AllocateUninitialized(block_size);
  }
  return filter;
}

void VUZE_StreamFilter::StartDecryption(const StreamFileRange& range) {
  std::unique_ptr<CQX_DataFilter> decryption =
      PDF_CreateDecryptFilter(*range.crypto, {stream_.GetObjNum(), range.generation});
  decryption->SetDestFilter(std::move(chain_));
  chain_ = std::move(decryption);
  // Only this range is fed to the chain; stored bytes outside it are not decrypted as data.
  const std::optional<ByteRange> ciphertext = range.crypto->FindCiphertext(
      range.size, [this](int64_t offset, std::span<uint8_t> buffer) { return stream_.ReadRawData(offset, buffer); });
  failed_ = !ciphertext;
  if (!ciphertext)
    return;
  source_offset_ = ciphertext->offset;
  source_end_ = ciphertext->offset + ciphertext->size;
}

// With a chain, source_offset_ runs ahead by what is read but not yet used, so the chain is asked.
int64_t VUZE_StreamFilter::GetSourcePosition() const {
  return chain_ ? chain_->GetSourcePosition() : source_offset_;
}

bool VUZE_StreamFilter::HasLostData() const {
  return HasPassedOverFilter() || (chain_ && chain_->HasLostData());
}

bool VUZE_StreamFilter::HasPassedOverFilter() const {
  const FilterList filters = PDF_GetFilterList(*stream_.GetDict()).value_or(FilterList());
  return std::ranges::count(filters, FilterKind::Other, &FilterEntry::kind) > 0;
}

size_t VUZE_StreamFilter::ReadStored(std::span<uint8_t> buffer) {
  buffer = buffer.first(std::min<uint64_t>(buffer.size(), source_end_ - source_offset_));
  failed_ = failed_ || !stream_.ReadRawData(source_offset_, buffer);
  if (failed_)
    return 0;
  source_offset_ += std::ssize(buffer);
  return buffer.size();
}

bool VUZE_StreamFilter::Advance() {
  if (finished_ || failed_)
    return false;
  // A chain that has ended gets no more stored bytes. Its input then runs empty, which leads to
  // FilterFinish.
  if (input_.empty() && !chain_->HasEnded())
    input_ = read_buffer_.Span().first(ReadStored(read_buffer_.Span()));
  // Pending output is a view of this buffer, so Advance may be called only when nothing is
  // pending.
  output_.Clear();
  if (input_.empty()) {
    finished_ = chain_->FilterFinish(output_);
  } else {
    chain_->FilterIn(input_, output_);
  }
  pending_ = output_.Span();
  failed_ = failed_ || !output_.Ok() || chain_->HasAborted();
  // True even if this step failed: what it produced is still handed out, and the next call answers
  // false.
  return true;
}

size_t VUZE_StreamFilter::ReadBlock(std::span<uint8_t> buffer) {
  if (!chain_)
    return ReadStored(buffer);
  size_t filled = 0;
  // With room for 100 bytes and 60 pending, this copies 60, advances, and takes 40 of the next
  // output; the rest waits for the next call. An advance that yields nothing just goes round
  // again.
  while (filled < buffer.size() && (!pending_.empty() || Advance())) {
    const size_t count = std::min(buffer.size() - filled, pending_.size());
    std::copy_n(pending_.begin(), count, buffer.begin() + static_cast<ptrdiff_t>(filled));
    pending_ = pending_.subspan(count);
    filled += count;
  }
  return filled;
}
