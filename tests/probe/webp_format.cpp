/*
 * Decodes a whole WebP image into one buffer and hands it to the PamWriter in a single call.
 */
#include "codec/webp/webp_module.h"
#include "tests/probe/image_formats.h"

namespace probe {

bool DecodeWebp(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  ICodec_WebpModule& webp = *codecs.GetWebpModule();
  const auto context = webp.CreateContext(file);
  if (!context)
    return false;
  const WebpImageInfo info = webp.GetImageInfo(*context);
  // Rows carry no padding: WriteBlueFirst walks the buffer as one run of pixels, and padding would
  // be written as samples.
  const size_t pitch = size_t{info.width} * info.components;
  HeapBytes pixels;
  if (!pixels.Allocate(pitch * info.height) || !webp.Decode(*context, pixels, pitch))
    return false;
  out.Start(static_cast<int>(info.width), static_cast<int>(info.height), static_cast<int>(info.components));
  out.WriteBlueFirst(pixels, info.components);
  return true;
}

}  // namespace probe
