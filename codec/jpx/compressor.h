#pragma once

#include "codec/jpx/encode_settings.h"
#include "core/containers/byte_buffer.h"

namespace jpx {

// Appends the codestream of the settings' source, whose filter and target size must have been settled.
[[nodiscard]] JpxStatus Compress(const JpxEncodeSettings& settings, CQX_ByteBuffer& codestream);

}  // namespace jpx
