/*
 * Decodes up to three frames of the input, each into bitmaps of five formats. Decode is given no
 * frame number, so LoadFrameInfo has to come before it for each frame.
 */
#include "codec/dib_attribute.h"
#include "codec/tiff/tiff_module.h"
#include "core/io/memory_stream.h"
#include "graphics/bitmap/dib_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kMaxPixels = 1 << 18;
  constexpr uint32_t kMaxFrames = 3;
  CCodec_TiffModule tiff;
  const auto stream = QxCreateMemoryReader({data, size});
  const auto context = stream ? tiff.CreateDecoder(*stream) : nullptr;
  const uint32_t frames = context ? std::min(tiff.GetFrameCount(*context), kMaxFrames) : 0;
  for (uint16_t frame = 0; frame < frames; ++frame) {
    tiff.ReadRawData(*context, frame);
    CQX_DIBAttribute attribute;
    const std::optional<TiffFrameInfo> info = tiff.LoadFrameInfo(*context, frame, &attribute);
    // A bad or oversized frame does not stop the later ones. In 32 bits, 65,536 by 65,536 would
    // wrap to 0 and pass.
    if (!info || uint64_t{info->width} * info->height > kMaxPixels)
      continue;
    for (const QxPixelFormat format : {QxFormat1bppRgb, QxFormat8bppRgb, QxFormatRgb, QxFormatArgb, QxFormatCmyk}) {
      if (const auto bitmap = CQX_DIBitmap::Make(static_cast<int>(info->width), static_cast<int>(info->height), format))
        static_cast<void>(tiff.Decode(*context, *bitmap));
    }
  }
  return 0;
}
