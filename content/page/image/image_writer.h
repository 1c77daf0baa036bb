#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"
#include "document/objects/dictionary.h"

class CQX_DIBitmap;

// Without the first two the samples are stored raw, and left to the document's writer to compress, or with kImageFlate
// deflated at once.
enum ImageWriteFlags : uint32_t {
  // JBIG2 that may lose detail for 1 bit per pixel, else DCT.
  kImageLossy = 1,
  // Exact JBIG2 for 1 bit per pixel, else JPEG 2000. Wins over kImageLossy.
  kImageLossless = 2,
  // DCT for an 8-bit soft mask.
  kImageLossyMask = 4,
  // Samples, and those of a soft mask, deflated row by row, so that no uncompressed copy of them is ever held.
  kImageFlate = 8,
};

// The makings of an image stream.
struct EncodedImage {
  std::unique_ptr<VUZE_Dictionary> dict;
  HeapBytes data;
};

// See VUZE_ImageXObject::WriteBitmap and WriteJpeg. Palettes, masks and JBIG2 globals are added to the store, but only
// on success.
std::optional<EncodedImage> EncodeBitmapImage(VUZE_IndirectObjectStore& store, const CQX_DIBitmap& bitmap,
                                              uint32_t flags, const CQX_DIBitmap* mask,
                                              std::span<const uint32_t> color_key);
std::optional<EncodedImage> EncodeJpegImage(VUZE_IndirectObjectStore& store, std::span<const uint8_t> jpeg,
                                            const CQX_DIBitmap* mask);
