/*
 * Adapts the piecewise decoder and the shared encoder to calls that take and return whole buffers.
 */
#include "codec/filters/ascii85_module.h"

#include "codec/filters/ascii85_decoder.h"
#include "codec/filters/ascii85_encoder.h"

std::optional<HeapBytes> CCodec_ASCII85Module::Decode(std::span<const uint8_t> source) {
  Ascii85Decoder decoder(Ascii85Decoder::OnStrayByte::Fail);
  std::optional<DecodedData> decoded = DecodeAll(decoder, source, source.size());
  // A stray byte shows up as a state of the decoder, so it is asked for separately from the
  // result.
  if (!decoded || decoder.HasFailed() || decoded->bytes.empty())
    return std::nullopt;
  return std::move(decoded->bytes);
}

std::optional<HeapBytes> CCodec_ASCII85Module::Encode(std::span<const uint8_t> source) {
  return source.empty() ? std::nullopt : EncodeAscii85(source, Ascii85Layout::SingleLine);
}
