#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/filters/piecewise_decoding.h"
#include "codec/filters/zlib_stream.h"

// Piecewise decoder of FlateDecode data (RFC 1950). Damage ends the data; unused output is zeroed.
class FlateDecoder {
 public:
  FlateDecoder() : stream_(QxFlateDecompressStart()), ended_(!stream_) {}

  DecodeProgress Decode(std::span<const uint8_t> input, std::span<uint8_t> output);

  bool HasEnded() const { return ended_; }
  // True when there was no memory to start with.
  bool HasFailed() const { return !stream_; }
  bool HasLostData() const { return stream_ && QxFlateHasLostData(*stream_); }

 private:
  InflateStreamPtr stream_;
  bool ended_;
};

// Inflates a whole stream, of damaged data what there is. Nothing for a result above `limit` or a lack of memory.
std::optional<DecodedData> QxFlateUncompress(std::span<const uint8_t> source, size_t estimated_size, size_t limit);
