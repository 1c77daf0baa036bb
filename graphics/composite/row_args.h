#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/packed_color.h"

// One value of each pixel of a row, `step` bytes apart. An alpha is the fourth byte of the pixels (step 4), a row of
// its own (step 1), or one value for all (step 0).
template <class Byte>
struct Strided {
  Byte& operator[](ptrdiff_t i) const { return data[i * step]; }
  Byte* At(ptrdiff_t i) const { return data + i * step; }

  Byte* data = nullptr;
  int step = 0;
};

// What a composite row works on. Direct source pixels are already in the destination's colour model, as are `color`
// and `palette`; all three have blue first, whatever the destination's byte order. An alpha that the format lacks is
// null.
struct RowArgs {
  int width = 0;
  Strided<uint8_t> dest;
  Strided<uint8_t> dest_alpha;
  Strided<const uint8_t> source;
  Strided<const uint8_t> source_alpha;
  // The bit of a 1-bit source at which the row starts.
  int source_left = 0;
  // One coverage byte for each pixel, or null.
  const uint8_t* clip = nullptr;
  QxBlendMode blend = QxBlendMode::Normal;
  const PixelBytes* palette = nullptr;
  // What a mask or a rectangle is painted in.
  PixelBytes color{};
  uint8_t color_alpha = 0;
};

using RowFunction = void (*)(const RowArgs& row);
