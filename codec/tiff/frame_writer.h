#pragma once

#include <cstdint>
#include <span>

#include "codec/tiff/tiff_context.h"

class CQX_DIBSource;
struct CQX_DIBAttribute;

// Adds a frame to a file that is being written. The attribute may be null and the profile empty.
[[nodiscard]] bool QxTiffEncodeFrame(CCodec_TiffContext& context, const CQX_DIBSource& bitmap,
                                     const CQX_DIBAttribute* attribute, std::span<const uint8_t> profile);
