/*
 * Converts between packed JBIG2 rows, in which a set bit is black, and 8-bit gray. Decoding writes
 * one gray channel row by row, and encoding thresholds the bitmap into packed rows first.
 */
#include <vector>

#include "codec/jbig2/jbig2_encoder.h"
#include "codec/jbig2/jbig2_module.h"
#include "core/io/memory_stream.h"
#include "tests/probe/image_formats.h"

namespace probe {

bool DecodeJbig2(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  const std::optional<Jbig2Page> page = codecs.GetJbig2Module()->DecodeFile(*QxCreateMemoryReader(file));
  if (!page)
    return false;
  out.Start(page->width, page->height, 1);
  std::vector<uint8_t> row(page->width);
  for (int y = 0; y < page->height; ++y) {
    const uint8_t* bits = &page->rows[y * page->pitch];
    for (size_t x = 0; x < row.size(); ++x)
      row[x] = GetRowBit(bits, x) ? 0 : 255;
    out.Write(row);
  }
  return true;
}

// Pixels darker than middle gray become black.
std::optional<HeapBytes> EncodeJbig2(CCodec_ModuleRegistry&, CQX_DIBitmap& bitmap) {
  // A bitmap with 8 bits per pixel is used as it is; any other is converted in place, which
  // changes the caller's bitmap.
  if (bitmap.GetBpp() != 8 && !bitmap.ConvertFormat(QxFormat8bppMask))
    return std::nullopt;
  // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2.
  const size_t pitch = (static_cast<size_t>(bitmap.GetWidth()) + 7) / 8;
  std::vector<uint8_t> rows(pitch * bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* gray = bitmap.GetScanline(y);
    // The leftmost pixel is the highest bit. A dark pixel at x = 10 sets 0x80 >> 2 = 0x20 in byte
    // 1.
    for (int x = 0; x < bitmap.GetWidth(); ++x)
      rows[y * pitch + x / 8] |= gray[x] < 128 ? 0x80 >> x % 8 : 0;
  }
  std::optional<Jbig2Encoded> encoded = ICodec_Jbig2Encoder::Create(false)->Encode(
      {rows, bitmap.GetWidth(), bitmap.GetHeight(), pitch}, {.embedded = false});
  return encoded ? std::optional(std::move(encoded->data)) : std::nullopt;
}

}  // namespace probe
