#pragma once

#include "graphics/simd/planes.h"

// Moves pixels between a caller's row, of which nothing beyond its width is touched, and planes of whole blocks. These
// need SSE4.2.
namespace simd {

// A row of pixels of three or four bytes.
template <class Byte>
struct PixelRow {
  Byte* data;
  int step;
  int width;
};

// To four bytes a pixel. `plane` may be the row itself.
void WidenPixels(PixelRow<const uint8_t> row, bool swap_red_and_blue, uint8_t* plane);
// Bytes 0, 1 and 2 of each pixel.
void SplitPixels(PixelRow<const uint8_t> row, uint8_t* first, uint8_t* second, uint8_t* third);
void ExtractAlpha(PixelRow<const uint8_t> row, uint8_t* plane);
void ExtractGray(PixelRow<const uint8_t> row, uint8_t* plane);

// The ways back. A fourth byte is taken from `alpha`, and kept when that is null.
void StorePixels(const uint8_t* plane, const uint8_t* alpha, PixelRow<uint8_t> row);
void MergePixels(const uint8_t* first, const uint8_t* second, const uint8_t* third, const uint8_t* alpha,
                 PixelRow<uint8_t> row);

// A row of bits, the most significant of each byte first.
struct BitRow {
  const uint8_t* data;
  int first_bit;
  int width;
};

// Each bit becomes one of two bytes, or of two pixels of four bytes.
void ExpandBitsToBytes(BitRow row, uint8_t clear, uint8_t set, uint8_t* plane);
void ExpandBitsToPixels(BitRow row, uint32_t clear, uint32_t set, uint8_t* plane);

}  // namespace simd
