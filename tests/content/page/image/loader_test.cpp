/*
 * Reads image data in steps, by rows and through a file view, and checks the caches that decoding
 * and drawing fill. The tests build pages with ImagePage and compare the result with bytes they
 * generated or with what pdfimages extracts. A load begins with Start and goes on with Continue
 * while the status is ToBeContinued; result() then holds the image and its mask. In the cache
 * tests the order of steps matters, as later checks rest on what earlier calls left behind.
 */
#include "codec/filters/basic_module.h"
#include "codec/jbig2/jbig2_encoder.h"
#include "content/page/image/image_loader.h"
#include "content/page/image/page_render_cache.h"
#include "content/page/image/streaming_readers.h"
#include "core/io/memory_stream.h"
#include "core/platform/pause.h"
#include "document/objects/stream_reader.h"
#include "tests/content/page/image/image_fixture.h"

namespace test {
namespace {

const std::string kGray8 = "/ColorSpace /DeviceGray /BitsPerComponent 8";
const std::string kJbig2 = "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode";

// 64 by 32 pixels: one shape again and again, as in text.
Jbig2Encoded EncodeShapes() {
  std::vector<uint8_t> rows(8 * 32);
  // i / 8 is the row, and the 8 bytes of a row are alike, so the shape stands 8 times across and 4
  // times down: bytes 8 to 15, row 1, are each 7C.
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i] = FromHex("00 7C 40 78 40 40 40 00")[i / 8 % 8];
  return ICodec_Jbig2Encoder::Create(false)->Encode({rows, 64, 32, 8}, {.lossless = false}).value();
}

TEST(ImageLoader, StatusesAndLimits) {
  VUZE_ImageLoader loader;
  EXPECT_EQ(loader.Continue(nullptr), ImageLoadStatus::Failed);

  ImagePage wide({ImageObject(150000, 1, kGray8 + " /SMask 6 0 R", Noise(150000)), ImageObject(1, 1, kGray8, "a")});
  // DecodeNow refuses this width, while the loader below takes it, mask included.
  EXPECT_FALSE(wide.Image().DecodeNow());
  ASSERT_EQ(loader.Start(wide.Image()), ImageLoadStatus::Done);
  EXPECT_EQ(loader.Continue(nullptr), ImageLoadStatus::Done);
  EXPECT_EQ(loader.result().source->GetWidth(), 150000);
  EXPECT_TRUE(loader.result().mask);

  // Object 6 is a plain gray image where /Mask calls for a stencil. The loader still ends in Done
  // and reports the mask apart, in mask_failed.
  ImagePage no_stencil({ImageObject(1, 1, kGray8 + " /Mask 6 0 R", "a"), ImageObject(1, 1, kGray8, "a")});
  EXPECT_TRUE(no_stencil.Decode().mask);
  ASSERT_EQ(loader.Start(no_stencil.Image()), ImageLoadStatus::Done);
  EXPECT_TRUE(loader.result().mask_failed);

  // The page information is cut short.
  const std::string damaged = ImageObject(8, 1, kJbig2, Hex("00000000 30 00 01 00000002 FFFF"));
  // The gray pixel is complete, but its JBIG2 mask needs a further step, so the failure comes from
  // Continue, and the image is dropped with the mask.
  ImagePage late_failure({ImageObject(1, 1, kGray8 + " /SMask 6 0 R", "a"), damaged});
  ASSERT_EQ(loader.Start(late_failure.Image()), ImageLoadStatus::ToBeContinued);
  EXPECT_EQ(loader.Continue(nullptr), ImageLoadStatus::Failed);
  EXPECT_FALSE(loader.result().source);
}

TEST(ImageLoader, Jbig2ImagesShareTheirGlobals) {
  const Jbig2Encoded encoded = EncodeShapes();
  ASSERT_FALSE(encoded.globals.empty());
  const std::string entries = kJbig2 + " /DecodeParms << /JBIG2Globals 7 0 R >>";
  ImagePage pdf({ImageObject(64, 32, entries + " /SMask 6 0 R", AsText(encoded.data)),
                 ImageObject(64, 32, entries, AsText(encoded.data)), StreamObject("", AsText(encoded.globals))});
  const Pixels expected = ExtractWithPoppler(pdf.Save()).at(0);
  // Pixel 1 of row 1 lies in the shape, so a blank extraction stops the test here instead of
  // serving as the expected result.
  ASSERT_EQ(expected[64 + 1], kOpaqueBlack);

  VUZE_ImageLoader loader;
  CQX_Pause always;
  int steps = 0;
  // A failed status or the hundredth step ends the test, which would otherwise loop on without
  // reaching Done.
  for (auto status = loader.Start(pdf.Image()); status != ImageLoadStatus::Done; status = loader.Continue(&always))
    ASSERT_TRUE(status == ImageLoadStatus::ToBeContinued && ++steps < 100);
  EXPECT_GT(steps, 2);
  EXPECT_EQ(PixelsOf(*loader.result().source), expected);
  EXPECT_EQ(PixelsOf(*loader.result().mask), expected);

  // With the coded symbols wiped out, only the document's cache can supply them.
  std::string wiped = AsText(encoded.globals);
  std::fill(wiped.end() - 6, wiped.end(), 0x55);
  ASSERT_TRUE(pdf.Stream(7)->SetData(AsBytes(wiped)));
  EXPECT_EQ(PixelsOf(*pdf.Decode().source), expected);
  // With the cache emptied the wiped globals have to be read, so decoding fails or gives other
  // pixels. This shows that the match just before came from the cache.
  pdf.Document().Jbig2SymbolCache().reset();
  const std::optional<DecodedImage> uncached = pdf.Image().DecodeNow();
  EXPECT_TRUE(!uncached || PixelsOf(*uncached->source) != expected);
}

TEST(StreamingReaders, RowsThroughTheFilters) {
  const std::string data = Noise(4 * 25);
  LibraryPdf pdf(PagePdf("", "", {StreamObject("/Filter /ASCIIHexDecode", ToHex(AsBytes(data)))}));
  const auto rows = CreateInitialized<VUZE_StreamFilterScanlineDecoder>(*pdf.Stream(5), ScanlineFormat{4, 25, 1, 8});
  // Rows are asked for backwards too, and 30 lies past the last row, 24, which is given in its
  // place.
  for (const int line : {12, 3, 30, 24, 0})
    EXPECT_EQ(AsText(rows->GetScanline(line)), data.substr(4 * std::min(line, 24), 4)) << line;
}

TEST(StreamingReaders, DataTooLargeForOnePieceIsStillDecoded) {
  constexpr int kSide = 4736;
  std::string runs;
  // Each pair is a run of 128 equal bytes (257 - 0x81), 37 runs to a row, with the row modulo 256
  // as value. Run 200 * 37 + 36 = 7436 ends row 200, so the last pixel there is 200.
  for (int i = 0; i < kSide * kSide / 128; ++i)
    runs += {'\x81', static_cast<char>(i / (kSide / 128))};
  // Run-length data is left to a row decoder only when it is the last filter.
  ImagePage pdf({ImageObject(kSide, kSide, kGray8 + " /Filter [/RunLengthDecode /Crypt]", runs)});
  ASSERT_FALSE(VUZE_StreamReader().LoadAllData(pdf.Stream(5), false, 0, true));
  EXPECT_EQ(*pdf.Decode().source->GetPixel(kSide - 1, 200), 200);
}

TEST(StreamingReaders, FileView) {
  const std::string data = Noise(50000);
  const std::string runs = AsText(*CCodec_BasicModule().RunLengthEncode(AsBytes(data)));
  ImagePage pdf({ImageObject(250, 200, kGray8 + " /Filter /RL", runs)});
  // Data held in memory leaves the file view at its end from the start; it has bytes to read only
  // after SetFileData.
  ASSERT_TRUE(pdf.Stream(5)->SetData(AsBytes(runs), /*keep_filters=*/true));
  EXPECT_TRUE(VUZE_FilebasedStreamFilter(*pdf.Stream(5)).IsEOF());

  pdf.Stream(5)->SetFileData(QxCreateMemoryReader(AsBytes(runs)), 0, std::ssize(runs), /*keep_filters=*/true);
  VUZE_FilebasedStreamFilter view(*pdf.Stream(5));
  // Noise hardly shrinks in run-length coding, so 45000 is inside the data. The view then goes
  // back to 7 and on to 11, right behind the four bytes just read.
  for (const int offset : {45000, 7, 11}) {
    uint8_t bytes[4];
    ASSERT_TRUE(view.ReadBlock(bytes, offset, sizeof bytes));
    EXPECT_EQ(AsText(bytes), runs.substr(offset, 4));
  }
  EXPECT_EQ(view.SetPosition(std::ssize(runs)), kInvalidStreamPosition);

  const DecodedImage image = pdf.Decode();
  for (const int line : {199, 1})
    EXPECT_EQ(AsText({image.source->GetScanline(line), 250}), data.substr(line * 250, 250));
}

TEST(PageRenderCache, KeepsOneCopyForEachStream) {
  ImagePage pdf({ImageObject(7, 9, kGray8 + " /Filter [/FlateDecode /DCT]", "a"),
                 ImageObject(7, 9, kGray8 + " /Filter /JPXDecode", "a")});
  VUZE_PageRenderCache& cache = *pdf.page.render_cache();
  cache.CacheBitmap(pdf.Stream(6), CQX_DIBitmap::Make(1, 1, QxFormat8bppGray).get());
  EXPECT_FALSE(cache.Find(pdf.Stream(6))->is_jpeg());
  // Clearing a stream that has no entry must not create one.
  pdf.Image().CacheBitmap(pdf.page, nullptr);
  EXPECT_FALSE(cache.Find(pdf.Stream(5)));

  pdf.Image().CacheBitmap(pdf.page, CQX_DIBitmap::Make(100, 100, QxFormatArgb).get());
  EXPECT_EQ(cache.last_change(), 40000);
  pdf.Image().CacheBitmap(pdf.page, CQX_DIBitmap::Make(100, 25, QxFormatArgb).get());
  // 100 * 25 * 4 = 10000 bytes take the place of 40000; a second copy kept beside the first would
  // have given +10000.
  EXPECT_EQ(cache.last_change(), -30000);
  const VUZE_PageRenderCacheEntry& entry = *cache.Find(pdf.Stream(5));
  EXPECT_EQ(entry.bitmap()->GetHeight(), 25);
  EXPECT_TRUE(entry.is_jpeg() && entry.width() == 7 && entry.height() == 9);
  // The entry stays and only its bitmap goes, so the reference taken above can still be used.
  pdf.Image().CacheBitmap(pdf.page, nullptr);
  EXPECT_FALSE(entry.bitmap());
}

}  // namespace
}  // namespace test
