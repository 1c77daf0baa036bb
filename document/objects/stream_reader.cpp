#include "document/objects/stream_reader.h"

#include <utility>

#include "document/security/crypto_handler.h"

bool VUZE_StreamReader::LoadAllData(const VUZE_Stream* stream, bool raw, uint32_t estimated_size, bool image) {
  Own({});
  image_filter_.Empty();
  image_params_ = nullptr;
  stream_ = stream;
  if (!stream || !LoadStoredData())
    return false;
  if (raw || data_.empty())
    return true;

  std::optional<DecodedStream> decoded =
      PDF_DecodeAllFilters(data_, stream->GetDict(), estimated_size, image, size_limit_);
  if (!decoded)
    return false;
  if (decoded->data)
    Own(std::move(*decoded->data));
  image_filter_ = decoded->image_filter;
  image_params_ = decoded->image_params;
  return true;
}

bool VUZE_StreamReader::LoadStoredData() {
  const StreamFileRange* range = stream_->GetFileRange();
  if (!range) {
    data_ = stream_->GetMemoryData();
    return true;
  }
  std::optional<HeapBytes> stored(std::in_place);
  if (!stored->AllocateUninitialized(range->size) || !stream_->ReadRawData(0, stored->Span()))
    return false;
  if (range->crypto)
    stored = range->crypto->DecryptContent({stream_->GetObjNum(), range->generation}, stored->Span());
  if (stored)
    Own(std::move(*stored));
  return stored.has_value();
}

void VUZE_StreamReader::Own(HeapBytes data) {
  owned_ = std::move(data);
  data_ = owned_.Span();
}

HeapBytes VUZE_StreamReader::DetachData() {
  if (!owned_.empty()) {
    data_ = {};
    return std::move(owned_);
  }
  HeapBytes copy;
  return copy.CopyFrom(data_) ? std::move(copy) : HeapBytes();
}
