/*
 * Decodes the first frame of a TIFF into a four-byte bitmap, then picks from each pixel the
 * samples that the PAM file needs; encoding writes a bitmap as a single frame to memory. The
 * photometric tag decides between gray, colour and CMYK, and so the bitmap format and the
 * channels.
 */
#include <vector>

#include "codec/tiff/tiff_module.h"
#include "core/io/memory_stream.h"
#include "tests/probe/image_formats.h"

namespace probe {
namespace {

constexpr uint32_t kPhotometricTag = 262;
// Values 0 and 1 are the two gray kinds of TIFF, with white as zero and with black as zero.
constexpr uint16_t kLastGrayPhotometric = 1;
constexpr uint16_t kPalette = 3;
constexpr uint16_t kSeparated = 5;

}  // namespace

bool DecodeTiff(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  ICodec_TiffModule& tiff = *codecs.GetTiffModule();
  const auto stream = QxCreateMemoryReader(file);
  const auto context = tiff.CreateDecoder(*stream);
  uint16_t photometric = 0;
  if (!context || !tiff.GetField(*context, 0, kPhotometricTag, &photometric))
    return false;
  // Must precede Decode, since a separated image is decoded into a CMYK bitmap and converted by
  // WriteCmyk.
  tiff.SetKeepCmyk(*context, true);
  const TiffFrameInfo info = tiff.LoadFrameInfo(*context, 0).value_or(TiffFrameInfo());
  const bool is_cmyk = photometric == kSeparated;
  const auto bitmap = CQX_DIBitmap::Make(static_cast<int>(info.width), static_cast<int>(info.height),
                                         is_cmyk ? QxFormatCmyk : QxFormatArgb);
  if (!bitmap || !tiff.Decode(*context, *bitmap))
    return false;

  const bool is_gray = photometric <= kLastGrayPhotometric;
  // Offsets within a bitmap pixel, in output order. Colour pixels are stored blue first, so red is
  // at 2; gray takes one of the equal colour bytes.
  std::vector<size_t> places = is_gray ? std::vector<size_t>{0} : std::vector<size_t>{2, 1, 0};
  // A sample beyond the colour's, of which an index has one, is the alpha.
  const size_t color_samples = is_gray || photometric == kPalette ? 1 : places.size();
  // For CMYK the fourth sample is black and not alpha, so it is kept out of this test.
  if (!is_cmyk && info.samples_per_pixel > color_samples)
    places.push_back(3);
  out.Start(bitmap->GetWidth(), bitmap->GetHeight(), static_cast<int>(places.size()));
  std::vector<uint8_t> samples(info.width * places.size());
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    const std::span<const uint8_t> row(bitmap->GetScanline(y), size_t{info.width} * 4);
    // With places {2, 1, 0}, i = 4 reads byte 1 * 4 + 1 = 5, the green of the second pixel.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = row[i / places.size() * 4 + places[i % places.size()]];
    is_cmyk ? out.WriteCmyk(row) : out.Write(samples);
  }
  return true;
}

std::optional<HeapBytes> EncodeTiff(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap) {
  // The copy below reads the whole file from the first block, so the stream has to keep it in one
  // piece.
  const auto stream = QxCreateMemoryStream(/*consecutive=*/true);
  const CQX_DIBSource* const frames[] = {&bitmap};
  HeapBytes file;
  if (!codecs.GetTiffModule()->EncodeFrames(*stream, frames) ||
      !file.CopyFrom({stream->GetFirstBlock(), static_cast<size_t>(stream->GetSize())}))
    return std::nullopt;
  return file;
}

}  // namespace probe
