/*
 * Puts the input through the JPEG module as a stream arriving in two halves, as blocks to be
 * recoded, and as a whole file whose rows are read twice. The input's size doubles as the set of
 * options: bit 0 goes to CreateDecoder, bit 1 sets an output size and bit 2 asks for gray.
 */
#include "codec/dib_attribute.h"
#include "codec/jpeg/block_recoder.h"
#include "codec/jpeg/jpeg_module.h"
#include "tests/fuzz/scanline_rows.h"

namespace {

constexpr int64_t kMaxPixels = 1 << 20;

void DecodeInTwoPieces(ICodec_JpegModule& jpeg, std::span<const uint8_t> file) {
  const auto context = jpeg.Start();
  JpegImageInfo info;
  CQX_DIBAttribute attribute;
  const size_t half = file.size() / 2;
  jpeg.Input(*context, file.first(half));
  JpegHeaderStatus status = jpeg.ReadHeader(*context, info, &attribute);
  // The second piece starts at the first byte the decoder has not used: of 100 bytes half is 50,
  // and with 20 still unread it starts at 30.
  jpeg.Input(*context, file.subspan(half - jpeg.GetAvailInput(*context).size()));
  if (status == JpegHeaderStatus::NeedInput)
    status = jpeg.ReadHeader(*context, info, &attribute);
  if (status != JpegHeaderStatus::Done || int64_t{info.width} * info.height > kMaxPixels ||
      !jpeg.StartScanline(*context, 1))
    return;
  std::vector<uint8_t> row(info.width * info.components);
  while (jpeg.ReadScanline(*context, row))
    continue;
}

// Blocks coded again under a band of painted samples, for small images only, as the search for each is slow.
void RecodeABand(std::span<const uint8_t> file, const JpegImageInfo& info) {
  constexpr int64_t kMaxRecodedPixels = 1 << 14;
  if (info.components != 1 || info.width <= 0 || info.height <= 0 ||
      int64_t{info.width} * info.height > kMaxRecodedPixels)
    return;
  const size_t size = static_cast<size_t>(info.width) * info.height;
  std::vector<uint8_t> samples(size), touched(size);
  // With 60 samples, 20 to 29 are marked, the odd ones with 0xFF and the even ones with 0x0F.
  for (size_t at = size / 3; at < size / 2; ++at)
    touched[at] = at % 2 ? 0xFF : 0x0F;
  static_cast<void>(jpeg::RecodeBlocks(file, samples, touched, info.width * 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span file(data, size);
  CCodec_JpegModule jpeg;
  DecodeInTwoPieces(jpeg, file);

  HeapBytes profile;
  CQX_DIBAttribute attribute;
  // Without a readable header an 80 by 80 gray image is assumed, so recoding and CreateDecoder
  // still run on the input.
  const JpegImageInfo info =
      jpeg.ReadImageInfo(file, &profile, &attribute).value_or(JpegImageInfo{80, 80, 1, 8, true, {}});
  RecodeABand(file, info);
  const auto decoder = jpeg.CreateDecoder(file, info.width, info.height, 1, size & 1);
  if (!decoder || int64_t{info.width} * info.height > kMaxPixels)
    return 0;
  if (size & 2)
    decoder->SetOutputSize(100, 100, info.width, info.height);
  if (size & 4)
    decoder->RequestGrayOutput();
  CheckScanlineRows(decoder.get());
  return 0;
}
