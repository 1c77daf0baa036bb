/*
 * Compresses a bitmap to JPEG, passing the bytes to a sink.
 */
#pragma once

#include "codec/byte_sink.h"
#include "codec/jpeg/jpeg_types.h"

class CQX_DIBSource;

namespace jpeg {

[[nodiscard]] bool Encode(const CQX_DIBSource& bitmap, const JpegEncodeOptions& options, const ByteSink& sink);

}  // namespace jpeg
