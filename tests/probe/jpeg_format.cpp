/*
 * Decodes a JPEG into PAM rows and encodes a bitmap as a JPEG in memory. DecodeJpeg reads the
 * image info first, because the decoder is created from it, and then hands over one row at a time.
 * It does not call Finish, so the output file stays only if the caller does.
 */
#include <vector>

#include "codec/jpeg/jpeg_module.h"
#include "tests/probe/image_formats.h"

namespace probe {
namespace {

// CMYK files hold inverted inks. They are shown without colour management, as djpeg shows them.
std::vector<uint8_t> InksToRgb(std::span<const uint8_t> inks) {
  std::vector<uint8_t> rgb(inks.size() / 4 * 3);
  // Index i runs over output samples: i = 4 is the green of pixel 1, made from inks[5] and
  // inks[7]. Adding 127 rounds to nearest, so 200 * 200 gives 157 where plain division gives 156.
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<uint8_t>((inks[i / 3 * 4 + i % 3] * inks[i / 3 * 4 + 3] + 127) / 255);
  return rgb;
}

}  // namespace

bool DecodeJpeg(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  ICodec_JpegModule& jpeg = *codecs.GetJpegModule();
  const std::optional<JpegImageInfo> info = jpeg.ReadImageInfo(file);
  if (!info || info->components > 4)
    return false;
  const auto decoder = jpeg.CreateDecoder(file, info->width, info->height, info->components, info->color_transformed);
  const bool is_cmyk = info->components == 4;
  out.Start(info->width, info->height, is_cmyk ? 3 : info->components);
  for (int y = 0; y < info->height; ++y) {
    if (!decoder || decoder->GetScanline(y).empty())
      return false;
    // The scanline may be longer than the pixels, and any surplus would upset the writer's count
    // of samples.
    const std::span<const uint8_t> row = decoder->GetScanline(y).first(info->width * info->components);
    is_cmyk ? out.Write(InksToRgb(row)) : out.Write(row);
  }
  return true;
}

std::optional<HeapBytes> EncodeJpeg(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap) {
  return codecs.GetJpegModule()->EncodeToMemory(bitmap);
}

}  // namespace probe
