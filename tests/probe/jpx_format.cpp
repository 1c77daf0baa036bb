/*
 * Decodes a JPEG 2000 image row by row into a PamWriter and encodes a bitmap with CJPX_Encoder.
 * DecodeJpx settles the colour space and the channel count before it creates the scanline decoder,
 * since both the row pitch and the way of writing a row follow from them.
 */
#include "codec/jpx/jpx_encoder.h"
#include "codec/jpx/jpx_module.h"
#include "tests/probe/image_formats.h"

namespace probe {

bool DecodeJpx(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  ICodec_JpxModule& jpx = *codecs.GetJpxModule();
  const auto decoder = jpx.CreateDecoder(file, {});
  const std::optional<JpxImageInfo> info = decoder ? jpx.GetImageInfo(*decoder) : std::nullopt;
  if (!info)
    return false;
  const JpxColorSpace space = jpx.GetColorSpaceCode(*decoder);
  const bool is_cmyk = WithoutPalette(space) == JpxColorSpace::Cmyk;
  // An image with a palette needs one component for the index, others need as many as they put
  // out; one more is alpha. Three output components and four in the file give has_alpha and four
  // channels. CMYK never gets alpha.
  const bool has_alpha = !is_cmyk && info->components > (space == WithPalette(space) ? 1 : info->output_components);
  const int channels = static_cast<int>(info->output_components) + has_alpha;
  jpx.SetOutputComponents(*decoder, channels);
  const auto rows = jpx.CreateScanlineDecoder(*decoder, size_t{info->width} * channels, {});
  if (!rows)
    return false;
  // The size comes from the scanline decoder, which also bounds the loop, so header and rows
  // agree.
  out.Start(rows->GetWidth(), rows->GetHeight(), is_cmyk ? 3 : channels);
  for (int y = 0; y < rows->GetHeight(); ++y) {
    const std::span<const uint8_t> row = rows->GetScanline(y);
    if (row.empty())
      return false;
    if (is_cmyk)
      out.WriteCmyk(row);
    else if (WithoutPalette(space) == JpxColorSpace::Lab)
      out.Write(row);
    else
      out.WriteBlueFirst(row, channels);
  }
  return true;
}

std::optional<HeapBytes> EncodeJpx(CCodec_ModuleRegistry&, CQX_DIBitmap& bitmap) {
  const auto encoder = CJPX_Encoder::Create(bitmap);
  return encoder ? encoder->Encode() : std::nullopt;
}

}  // namespace probe
