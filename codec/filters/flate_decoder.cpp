/*
 * Inflates piece by piece on a zlib-style stream that keeps its state between Decode calls, and
 * QxFlateUncompress runs such a decoder over a whole source. Without a stream ended_ is set from
 * the start, so Decode returns before it would use the null pointer.
 */
#include "codec/filters/flate_decoder.h"

#include <algorithm>

DecodeProgress FlateDecoder::Decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
  if (ended_ || output.empty()) {
    std::fill(output.begin(), output.end(), uint8_t{0});
    return {};
  }
  const uint32_t in_before = QxFlateGetTotalIn(*stream_);
  const uint32_t out_before = QxFlateGetTotalOut(*stream_);
  QxFlateSetInput(*stream_, input);
  const int status = QxFlateDecompress(*stream_, output);
  ended_ = status != kFlateOk && status != kFlateNoProgress;
  // The stream's totals cover all calls so far, so the difference is this call's share.
  return {QxFlateGetTotalIn(*stream_) - in_before, QxFlateGetTotalOut(*stream_) - out_before};
}

std::optional<DecodedData> QxFlateUncompress(std::span<const uint8_t> source, size_t estimated_size, size_t limit) {
  FlateDecoder decoder;
  return decoder.HasFailed() ? std::nullopt : DecodeAll(decoder, source, estimated_size, limit);
}
