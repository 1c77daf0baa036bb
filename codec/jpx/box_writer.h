#pragma once

#include "codec/jpx/encode_settings.h"
#include "core/containers/byte_buffer.h"

namespace jpx {

// Makes a JP2 or JPX file of a codestream by putting the boxes in front of it.
[[nodiscard]] JpxStatus WrapInBoxes(const JpxEncodeSettings& settings, CQX_ByteBuffer& codestream);

}  // namespace jpx
