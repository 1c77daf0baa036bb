#pragma once

#include "codec/tiff/tiff_context.h"

class CQX_DIBitmap;
struct CQX_DIBAttribute;

// Both work on the selected frame.
namespace tiff_frame {

void ReadAttribute(const CCodec_TiffContext& context, CQX_DIBAttribute& attribute);
[[nodiscard]] bool ReadPixels(const CCodec_TiffContext& context, CQX_DIBitmap& bitmap);

}  // namespace tiff_frame
