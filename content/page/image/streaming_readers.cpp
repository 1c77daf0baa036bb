/*
 * Reads stream data piece by piece through a filter that only runs forward, once as decoded image
 * rows and once as raw bytes with file-like positions. Both classes go back by creating a new
 * filter and resetting their count, which must happen together.
 */
#include "content/page/image/streaming_readers.h"

#include <algorithm>
#include <array>

#include "document/filters/data_filter.h"

namespace {

// False, with the buffer untouched, when there is no more data.
bool FillFrom(size_t bytes_read, std::span<uint8_t> buffer) {
  // If 60 of 100 bytes were read, the last 40 become zero.
  if (bytes_read > 0)
    std::ranges::fill(buffer.subspan(bytes_read), uint8_t{0});
  return bytes_read > 0;
}

}  // namespace

bool VUZE_StreamFilterScanlineDecoder::Initialize() {
  pitch_ = format_.RowSize().ValueOr(0);
  // Fetching the first row at once shows whether the filters yield data.
  return pitch_ > 0 && row_.Allocate(pitch_) && !GetScanline(0).empty();
}

bool VUZE_StreamFilterScanlineDecoder::Rewind() {
  filter_ = VUZE_StreamFilter::Create(stream_);
  rows_read_ = 0;
  return !filter_->HasFailed();
}

std::span<const uint8_t> VUZE_StreamFilterScanlineDecoder::ReadNextLine() {
  if (rows_read_ < format_.height) {
    const size_t bytes_read = filter_->ReadBlock(row_.Span());
    if (bytes_read < row_.size())
      NoteFilledInRow();
    // An empty result does not count as a row, so rows_read_ stays in step with the rows
    // delivered.
    if (!FillFrom(bytes_read, row_.Span()))
      return {};
    ++rows_read_;
  }
  return row_;
}

VUZE_FilebasedStreamFilter::VUZE_FilebasedStreamFilter(const VUZE_Stream& stream) : stream_(stream) {
  Restart();
}

void VUZE_FilebasedStreamFilter::Restart() {
  filter_ = VUZE_StreamFilter::Create(stream_, /*raw=*/true);
  position_ = 0;
}

int64_t VUZE_FilebasedStreamFilter::SetPosition(int64_t position) {
  // The end itself is no valid position: with 100 bytes, 99 is the last.
  if (position < 0 || position >= GetSize())
    return kInvalidStreamPosition;
  // Going from 1000 back to 200 starts over and reads 200 bytes to discard them.
  if (position < position_)
    Restart();
  std::array<uint8_t, CQX_DataFilter::kBlockSize> skipped;
  while (position_ < position) {
    // The data can end before the stored size does, and without this check the loop would not end.
    if (ReadBlock(skipped.data(), std::min<size_t>(skipped.size(), position - position_)) == 0)
      return kInvalidStreamPosition;
  }
  return position_;
}

size_t VUZE_FilebasedStreamFilter::ReadBlock(void* buffer, size_t size) {
  const size_t count = IsEOF() ? 0 : filter_->ReadBlock({static_cast<uint8_t*>(buffer), size});
  position_ += static_cast<int64_t>(count);
  return count;
}

bool VUZE_FilebasedStreamFilter::ReadBlock(void* buffer, int64_t offset, size_t size) {
  return SetPosition(offset) != kInvalidStreamPosition &&
         FillFrom(ReadBlock(buffer, size), {static_cast<uint8_t*>(buffer), size});
}
