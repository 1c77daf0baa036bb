#pragma once

#include <cstdint>
#include <span>

#include "core/memory/heap_array.h"
#include "document/filters/stream_decoding.h"
#include "document/objects/stream.h"

// A stream's data as one block: read, decrypted and decoded. The block may be the stream's own, so the stream must
// neither change nor die while the reader is in use.
class VUZE_StreamReader : public CQX_Object {
 public:
  // `raw` decrypts but does not decode. `image` leaves a last filter that has a row decoder to the caller; the image
  // filters always are. After false the reader holds the undecoded data when a filter failed, and nothing when the
  // stream is null or cannot be read.
  [[nodiscard]] bool LoadAllData(const VUZE_Stream* stream, bool raw = false, uint32_t estimated_size = 0,
                                 bool image = false);
  // The most that one filter may produce in later loads.
  void SetSizeLimit(int64_t limit) { size_limit_ = limit; }

  std::span<const uint8_t> Span() const { return data_; }
  const uint8_t* GetData() const { return data_.data(); }
  size_t GetSize() const { return data_.size(); }
  const VUZE_Stream* GetStream() const { return stream_; }
  // The full name of the filter at which decoding stopped, and its parameters; empty and null when none is left.
  const CQX_ByteString& GetImageFilter() const { return image_filter_; }
  VUZE_Dictionary* GetImageParams() const { return image_params_; }

  // Hands over the reader's own block, or a copy of the stream's, which is empty when memory is short.
  [[nodiscard]] HeapBytes DetachData();

 private:
  bool LoadStoredData();
  void Own(HeapBytes data);

  const VUZE_Stream* stream_ = nullptr;
  std::span<const uint8_t> data_;
  HeapBytes owned_;
  CQX_ByteString image_filter_;
  VUZE_Dictionary* image_params_ = nullptr;
  int64_t size_limit_ = kDefaultDecodeLimit;
};
