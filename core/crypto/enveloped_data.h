#pragma once

#include <cstdint>

// Decrypts a PKCS #7 enveloped-data message into `content`. On entry `*content_length` is the room there; after
// success it is the length of the content.
using EnvelopedDataDecoder = bool (*)(const uint8_t* data, uint32_t size, uint8_t* content, uint32_t* content_length);

// The core has no decoder of its own: the document layer installs one at start-up. Returns the one before.
EnvelopedDataDecoder QxSetEnvelopedDataDecoder(EnvelopedDataDecoder decoder);

// False also when no decoder is installed.
[[nodiscard]] bool QxDecodeEnvelopedData(const uint8_t* data, uint32_t size, uint8_t* content,
                                         uint32_t* content_length);
