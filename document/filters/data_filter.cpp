#include "document/filters/data_filter.h"

#include <utility>

void CQX_DataFilter::SetDestFilter(std::unique_ptr<CQX_DataFilter> filter) {
  if (next_)
    return next_->SetDestFilter(std::move(filter));
  next_ = std::move(filter);
}

bool CQX_DataFilter::NeedsInput() const {
  return !holds_output_ && IsDrained();
}

void CQX_DataFilter::Run(std::span<const uint8_t>& source, CQX_ByteBuffer& destination) {
  if (ended_) {
    source = {};
  } else if (!source.empty() || holds_output_) {
    const size_t used = v_FilterIn(source, destination);
    source = source.subspan(used);
    source_position_ += static_cast<int64_t>(used);
  }
}

void CQX_DataFilter::FilterIn(std::span<const uint8_t>& source, CQX_ByteBuffer& destination) {
  if (!next_)
    return Run(source, destination);
  if (IsDrained()) {
    // Nobody wants the rest, which could be vast.
    if (next_->HasEnded())
      ReportEOF();
    output_.Clear();
    Run(source, output_);
    unread_output_ = output_.Span();
  }
  next_->FilterIn(unread_output_, destination);
}

bool CQX_DataFilter::FilterFinish(CQX_ByteBuffer& destination) {
  if (!finishing_ && NeedsInput()) {
    finishing_ = true;
    output_.Clear();
    if (!ended_)
      v_FilterFinish(next_ ? output_ : destination);
    unread_output_ = output_.Span();
  }
  if (NeedsInput())
    return !next_ || next_->FilterFinish(destination);
  std::span<const uint8_t> nothing;
  FilterIn(nothing, destination);
  return false;
}

void CQX_DataFilter::ReportEOF(size_t bytes_left) {
  if (!ended_)
    source_position_ -= static_cast<int64_t>(bytes_left);
  ended_ = true;
  holds_output_ = false;
}

void CQX_DataFilter::Abort() {
  aborted_ = true;
  ReportEOF();
}
