/*
 * Serves rows by number from a decoder that can only produce them in order. GetScanline and
 * SkipToLine rewind when the wanted row is already past, then call Advance one row at a time.
 * Advance also fills the cache, which answers later requests for the early rows without decoding.
 */
#include "codec/scanline_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "core/platform/pause.h"

void CCodec_ScanlineDecoder::SetOutputSize(int dest_width, int dest_height, int source_width, int source_height) {
  if (source_width != source_width_ || source_height != source_height_ || dest_width == 0 || dest_height == 0)
    return;
  SetOutputSizeImpl(static_cast<uint32_t>(std::abs(int64_t{dest_width})),
                    static_cast<uint32_t>(std::abs(int64_t{dest_height})));
  // Computed after SetOutputSizeImpl, which may change the pitch and height: 100 rows of 64 bytes
  // need 6400.
  const CQX_CheckedInt32 cache_size = CheckedSize(pitch_) * format_.height;
  if (cache_size.IsValid() && static_cast<size_t>(cache_size.Value()) == cache_.size())
    return;
  DropLineCache();
  // Without a cache rows are merely decoded again.
  static_cast<void>(cache_.AllocateUninitialized(cache_size));
}

std::span<const uint8_t> CCodec_ScanlineDecoder::GetScanline(int line) {
  if (line < 0)
    return {};
  if (line < cached_rows_)
    return cache_.Span().subspan(line * pitch_, pitch_);
  if (next_line_ - 1 == line)
    return last_row_;
  if (!RewindIfPast(line))
    return {};
  while (next_line_ <= line)
    Advance();
  return last_row_;
}

bool CCodec_ScanlineDecoder::SkipToLine(int line, IQX_Pause* pause) {
  if (line < cached_rows_ || next_line_ - 1 == line || !RewindIfPast(line))
    return false;
  // Stops with `line` itself still undecoded; GetScanline then reads it.
  while (next_line_ < line) {
    Advance();
    if (pause && pause->ShouldPause())
      return true;
  }
  return false;
}

void CCodec_ScanlineDecoder::DropLineCache() {
  cache_.Reset();
  cached_rows_ = 0;
}

void CCodec_ScanlineDecoder::Restart() {
  next_line_ = kNeedsRewind;
  cached_rows_ = 0;
}

bool CCodec_ScanlineDecoder::RewindIfPast(int line) {
  if (next_line_ == kNeedsRewind || next_line_ > line)
    next_line_ = Rewind() ? 0 : kNeedsRewind;
  return next_line_ != kNeedsRewind;
}

void CCodec_ScanlineDecoder::Advance() {
  last_row_ = ReadNextLine();
  // The cache holds rows 0 to cached_rows_ - 1 without gaps, so a row joins it only when it is the
  // next one.
  const bool cache_has_room = !cache_.empty() && (cached_rows_ + size_t{1}) * pitch_ <= cache_.size();
  if (cache_has_room && next_line_ == cached_rows_ && !last_row_.empty())
    std::copy_n(last_row_.data(), pitch_, &cache_[cached_rows_++ * pitch_]);
  ++next_line_;
}
