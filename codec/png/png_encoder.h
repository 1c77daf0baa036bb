/*
 * Declares the one call that turns a bitmap into PNG bytes for a sink.
 */
#pragma once

#include <span>

#include "codec/byte_sink.h"
#include "codec/png/png_module.h"

namespace png {

[[nodiscard]] bool Encode(const CQX_DIBSource& bitmap, const PngEncodeOptions& options,
                          std::span<const uint8_t> icc_profile, const ByteSink& sink, PngErrorText& error_text);

}  // namespace png
