/*
 * Decodes the frame whose index equals the frame count, then the image itself, into a fixed 1 MiB
 * at four bytes a pixel.
 */
#include <vector>

#include "codec/webp/webp_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCodec_WebpModule webp;
  const auto context = webp.CreateContext({data, size});
  if (!context)
    return 0;
  static_cast<void>(webp.DecodeFrame(*context, webp.GetFrameCount(*context)));
  std::vector<uint8_t> pixels(1 << 20);
  static_cast<void>(webp.Decode(*context, pixels, size_t{webp.GetImageInfo(*context).width} * 4));
  return 0;
}
