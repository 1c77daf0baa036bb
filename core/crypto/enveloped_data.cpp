/*
 * Holds one process-wide decoder pointer and forwards each decoding call to it.
 */
#include "core/crypto/enveloped_data.h"

#include <atomic>

namespace {

std::atomic<EnvelopedDataDecoder> installed_decoder = nullptr;

}  // namespace

EnvelopedDataDecoder QxSetEnvelopedDataDecoder(EnvelopedDataDecoder decoder) {
  return installed_decoder.exchange(decoder);
}

bool QxDecodeEnvelopedData(const uint8_t* data, uint32_t size, uint8_t* content, uint32_t* content_length) {
  // Loaded once, so that the pointer tested is also the one called.
  const EnvelopedDataDecoder decoder = installed_decoder;
  return decoder && decoder(data, size, content, content_length);
}
