/*
 * Decodes a BMP through the feeder, places each delivered row by its number in one buffer, and
 * writes that as three or four channels.
 */
#include "codec/dib_attribute.h"
#include "tests/probe/image_formats.h"
#include "tests/support/piece_feeder.h"

namespace probe {

bool DecodeBmp(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  constexpr uint32_t kBitFields = 3;
  // Checked in 64 bits before decoding, so that the product cannot wrap and a huge header cannot
  // size the pixel buffer.
  constexpr uint64_t kMaxPixels = uint64_t{1} << 28;
  test::BmpFeeder bmp(*codecs.GetBmpModule(), file);
  CQX_DIBAttribute attribute;
  if (bmp.ReadHeader(&attribute) != ProgressiveStatus::Done ||
      uint64_t{bmp.header.width} * bmp.header.height > kMaxPixels || bmp.Decode() != ProgressiveStatus::Done ||
      bmp.rows.empty())
    return false;
  const size_t width = bmp.header.width, step = bmp.header.components;
  // Only four-byte pixels with bit fields keep their fourth byte as alpha; otherwise it is
  // dropped.
  const size_t channels = step == 4 && attribute.bmp_compression == kBitFields ? 4 : 3;
  std::vector<uint32_t> palette(bmp.header.palette.begin(), bmp.header.palette.end());
  // Added entries are zero, so an index past the file's own palette reads as black.
  palette.resize(CQX_DIBSource::kMaxPaletteSize);
  std::vector<uint8_t> pixels(width * bmp.header.height * channels);
  for (const test::DeliveredRow& row : bmp.rows) {
    for (size_t x = 0; x < width; ++x) {
      const void* color = step == 1 ? static_cast<const void*>(&palette[row.bytes[x]]) : &row.bytes[x * step];
      QxMemCopy(&pixels[(row.number * width + x) * channels], color, channels);
    }
  }
  out.Start(static_cast<int>(width), static_cast<int>(bmp.header.height), static_cast<int>(channels));
  out.WriteBlueFirst(pixels, channels);
  return true;
}

}  // namespace probe
