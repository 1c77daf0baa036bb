// Loads the first object as an image, at once and in steps, reads some of it, and writes a small one back.

#include <cstdlib>

#include "content/page/image/image_loader.h"
#include "content/page/image/image_xobject.h"
#include "core/platform/pause.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "tests/fuzz/file_of_lines.h"

namespace {

constexpr int64_t kMaxPixels = 1 << 16;

bool IsSmall(const CQX_DIBSource& source) {
  return int64_t{source.GetWidth()} * source.GetHeight() <= kMaxPixels;
}

// The source is null where nothing was loaded, as for an image without a mask. Width is limited
// first, because even a single row costs memory; the height matters only to the calls behind
// IsSmall.
void Read(VUZE_DIBSource* source) {
  if (!source || source->GetWidth() > kMaxPixels)
    return;
  // Holds the five pixels of 32 bits asked for below, cut from a row scaled to 7 pixels, starting
  // at column 1.
  uint8_t picked[5 * 4];
  source->DownSampleScanline(1, picked, 32, 7, /*mirror=*/true, 1, 5);
  source->SetDownSampleSize(3, 3);
  // A source that was loaded has to deliver its first row, and a small one a full copy as well.
  if (!source->GetScanline(0) || (IsSmall(*source) && !source->Clone()))
    std::abort();
  if (IsSmall(*source))
    source->GetIndexBitmap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibraryPdf pdf(FileOfLines(data, size));
  if (pdf.Result() != ParseResult::Success)
    return 0;
  VUZE_ImageXObject image(pdf.Document());
  if (!image.BindStream(pdf.Stream(5)))
    return 0;

  VUZE_ImageLoader loader;
  CQX_Pause pause;
  // If Start finishes or fails at once, the body never runs.
  for (auto status = loader.Start(image); status == ImageLoadStatus::ToBeContinued;)
    status = loader.Continue(&pause);
  Read(loader.result().source.get());
  Read(loader.result().mask.get());
  // Lets go of the first result before the image is decoded a second time.
  loader.result() = {};

  std::optional<DecodedImage> decoded = image.DecodeNow({.standard_conversion = true});
  // The copy has its own pixels, so the decoded source can be released before WriteBitmap changes
  // the image.
  const std::unique_ptr<CQX_DIBitmap> bitmap =
      decoded && IsSmall(*decoded->source) ? decoded->source->Clone() : nullptr;
  decoded.reset();
  // A refusal to write is accepted, but what was written has to decode again.
  if (bitmap && image.WriteBitmap(*bitmap, size % 8) && !image.DecodeNow())
    std::abort();
  return 0;
}
