#pragma once

#include <cstdint>
#include <vector>

#include "graphics/bitmap/dib_source.h"

// Rows of pixels that belong to someone else.
struct PixelBuffer {
  uint8_t* Row(int y) const { return data + y * pitch; }

  QxPixelFormat format;
  uint8_t* data;
  size_t pitch;
};

// Converts the colours, not the alpha, of `rect`, which lies inside `source`. An 8-bit indexed destination may get a
// palette. False when there is no conversion between the two formats or a source row is missing.
[[nodiscard]] bool QxConvertBuffer(const PixelBuffer& dest, const CQX_DIBSource& source, const CQX_RectI& rect,
                                   std::vector<uint32_t>& palette, ColorTransform transform = nullptr);
