/*
 * Replaces the pixels of an image in a page with bitmaps, masks or JPEG data and checks that they
 * come back as they went in. AsSeen works out the expected picture by laying the source over the
 * page's green paper, and ExpectToShow compares it with the library's own decoding and with
 * mutool's rendering of the saved file. Exact formats are held to a tolerance of 0 in decoding,
 * lossy ones to a wider one. The filters and dictionary entries are checked apart, since a right
 * picture doesn't show how it was stored.
 */
#include "codec/jpeg/jpeg_module.h"
#include "tests/content/page/image/image_fixture.h"
#include "tests/support/bitmap_picture.h"

namespace test {
namespace {

// 37 is no multiple of 8, so a row of 1-bit pixels ends in a byte with 3 unused bits.
constexpr int kWidth = 37;
constexpr int kHeight = 21;
// These must stay the colours that WrittenPage sets with rg in its content, or the expected pixels
// no longer match the rendering.
constexpr uint32_t kPaper = 0xFF00FF00;
constexpr uint32_t kInk = 0xFF0000FF;

// The image fills a page of its own size on green paper, and a stencil paints blue.
class WrittenPage : public ImagePage {
 public:
  // The paper is page object 0 and the image object 1. The cm stretches the image's unit square
  // over the 37 by 21 page, and the blue fill set before it is what a stencil paints with.
  explicit WrittenPage(const std::string& entries = "", const std::string& draw = "/I Do")
      : ImagePage(
            {ImageObject(1, 1, entries + " /ColorSpace /DeviceGray /BitsPerComponent 8", "a"), "<< /Type /OCG >>"},
            "0 1 0 rg 0 0 37 21 re f 0 0 1 rg 37 0 0 21 0 0 cm " + draw) {
    // The order is left, right, bottom, top. With one unit to a pixel the rendering has as many
    // pixels as the bitmap; another count would make Distance return 256.
    Dict(3)->SetAtRect("MediaBox", {0, kWidth, 0, kHeight});
  }

  VUZE_Dictionary& ImageDict() { return *Image().stream()->GetDict(); }
  Pixels Render() {
    const ScratchFolder folder;
    const std::string path = folder.Write("out.pdf", Save());
    // qpdf also exits with a code other than 0 for mere warnings, so the file's structure has to
    // be sound as well as its picture.
    EXPECT_EQ(RunTool({"qpdf", "--check", path}).exit_code, 0);
    return PixelsOf(RenderWithMutool(path).at(0));
  }
};

std::unique_ptr<CQX_DIBitmap> NoiseBitmap(QxPixelFormat format, bool with_palette = false) {
  std::unique_ptr<CQX_DIBitmap> bitmap = CQX_DIBitmap::Make(kWidth, kHeight, format);
  std::ranges::copy(Noise(bitmap->GetPitch() * kHeight), bitmap->GetBuffer());
  // Covers 2 entries at 1 bit and 256 at 8. Red differs in each entry, so a wrong index shows as a
  // wrong colour: entry 3 is (252, 44, 1).
  for (uint32_t i = 0; with_palette && i < 1u << bitmap->GetBpp(); ++i)
    bitmap->SetPaletteEntry(static_cast<int>(i), MakeArgb(kOpaque, 255 - i, i * 100 % 256, i / 2));
  return bitmap;
}

// `opacity` is gray; without it the pixels' own alpha counts.
Pixels OnPaper(Pixels pixels, const Pixels& opacity = {}) {
  for (size_t i = 0; i < pixels.size(); ++i) {
    const ArgbComponents top = QxSplitArgb(pixels[i]), paper = QxSplitArgb(kPaper);
    // Gray has equal channels, so blue alone gives the opacity. Where a mask is given, the pixels'
    // own alpha is left out.
    const uint8_t a = opacity.empty() ? top.a : QxSplitArgb(opacity[i]).b;
    pixels[i] = MakeArgb(kOpaque, Mix255(paper.r, top.r, a), Mix255(paper.g, top.g, a), Mix255(paper.b, top.b, a));
  }
  return pixels;
}

Pixels AsSeen(const CQX_DIBSource& image, const CQX_DIBSource* mask = nullptr) {
  // A stencil has no colours of its own: its set bits, read as white, are the opacity of the ink.
  if (image.GetFormat() == QxFormat1bppMask)
    return OnPaper(Pixels(kWidth * kHeight, kInk), PixelsOf(image));
  return OnPaper(PixelsOf(image), mask ? PixelsOf(*mask) : Pixels());
}

// Both as we and as an independent renderer read it.
void ExpectToShow(WrittenPage& pdf, const Pixels& expected, int tolerance = 0) {
  const DecodedImage image = pdf.Decode();
  EXPECT_LE(Distance(AsSeen(*image.source, image.mask.get()), expected), tolerance);
  EXPECT_LE(Distance(pdf.Render(), expected), tolerance + 2);
}

TEST(ImageWriting, BitmapsReadBackEqual) {
  const std::pair<QxPixelFormat, bool> formats[] = {
      {QxFormat1bppMask, false}, {QxFormat1bppRgb, false}, {QxFormat1bppRgb, true},
      {QxFormat8bppGray, false}, {QxFormat8bppRgb, true},  {QxFormat8bppMask, false},
      {QxFormatRgb, false},      {QxFormatRgb32, false},   {QxFormatArgb, false}};
  for (const auto& [format, with_palette] : formats) {
    // The `| 0u` makes the flag a uint32_t, as both values in the braces must have one type.
    for (const uint32_t flags : {0u, kImageLossless | 0u}) {
      SCOPED_TRACE(testing::Message() << std::hex << format << " flags " << flags << " palette " << with_palette);
      const std::unique_ptr<CQX_DIBitmap> bitmap = NoiseBitmap(format, with_palette);
      WrittenPage pdf;
      ASSERT_TRUE(pdf.Image().WriteBitmap(*bitmap, flags));
      // Without flags the pixels are stored with no filter, for which the lookup gives an empty
      // string.
      EXPECT_EQ(pdf.ImageDict().GetStringView("Filter"), !flags                  ? ""
                                                         : bitmap->GetBpp() == 1 ? "JBIG2Decode"
                                                                                 : "JPXDecode");
      EXPECT_EQ(pdf.Image().is_stencil(), format == QxFormat1bppMask);
      ExpectToShow(pdf, AsSeen(*bitmap));
    }
  }
}

TEST(ImageWriting, MasksSurviveEveryRoute) {
  const std::unique_ptr<CQX_DIBitmap> indexed =
      ToBitmap(GradientPicture(kWidth, kHeight, 1))->CloneConvert(QxFormat8bppRgb);
  // Neighbouring entries differ by one step from blue to red, so the gradient stays smooth in
  // colour and JPEG loss stays within the tolerance of 24; noise would not.
  for (uint32_t i = 0; i < 256; ++i)
    indexed->SetPaletteEntry(static_cast<int>(i), MakeArgb(kOpaque, i, 0, 255 - i));
  const std::unique_ptr<CQX_DIBitmap> smooth = ToBitmap(GradientPicture(kWidth, kHeight, 4))->CloneAlphaMask();
  const std::unique_ptr<CQX_DIBitmap> bilevel = NoiseBitmap(QxFormat1bppMask);
  for (const CQX_DIBitmap* mask : {smooth.get(), bilevel.get()}) {
    for (const uint32_t flags : {0u, 0u | kImageLossy | kImageLossyMask}) {
      WrittenPage pdf;
      ASSERT_TRUE(pdf.Image().WriteBitmap(*indexed, flags, mask));
      EXPECT_EQ(pdf.ImageDict().GetStringView("Filter"), flags ? "DCTDecode" : "");
      // A bilevel mask goes to JBIG2 under either set of flags; only the smooth one follows the
      // lossy flag.
      EXPECT_EQ(pdf.ImageDict().GetDict("SMask")->GetStringView("Filter"), mask->GetBpp() == 1 ? "JBIG2Decode"
                                                                           : flags             ? "DCTDecode"
                                                                                               : "");
      ExpectToShow(pdf, AsSeen(*indexed, mask), flags ? 24 : 0);
    }
  }
}

TEST(ImageWriting, ColorKeyMakesTheRoundTrip) {
  const std::unique_ptr<CQX_DIBitmap> bitmap = NoiseBitmap(QxFormat8bppRgb, true);
  const std::vector<uint32_t> key = {10, 120};
  Pixels expected = PixelsOf(*bitmap);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // Both ends of the key belong to it. Pixel i = 40 is column 3 of row 1.
    if (const uint8_t index = *bitmap->GetPixel(i % kWidth, i / kWidth); index >= key[0] && index <= key[1])
      expected[i] = kPaper;
  }
  WrittenPage pdf;
  // Lossy is asked for, yet the result must be exact: an index moved across 10 or 120 would hide
  // or reveal a pixel.
  ASSERT_TRUE(pdf.Image().WriteBitmap(*bitmap, kImageLossy, nullptr, key));
  ExpectToShow(pdf, expected);
  const DecodedImage image = pdf.Decode();
  EXPECT_EQ(image.source->GetColorKey(), key);
  // The index bitmap keeps the colours of keyed pixels too: index 50 shows as paper above but is
  // still (205, 136, 25) here.
  EXPECT_EQ(PixelsOf(*image.source->GetIndexBitmap()), PixelsOf(*bitmap));
}

TEST(ImageWriting, KeepsOnlyTheKeysThatOutliveThePixels) {
  WrittenPage pdf("/OC 6 0 R /Intent /Saturation /Interpolate true /StructParent 3 /Decode [1 0] /Alternates []");
  // Taken before the writes that must fail, to show that they leave no new objects behind, just as
  // the old data stays in place.
  const uint32_t object_count = pdf.Store().GetLastObjNum();
  const CQX_DIBitmap empty;
  EXPECT_FALSE(pdf.Image().WriteBitmap(empty));
  EXPECT_FALSE(pdf.Image().WriteJpeg(AsBytes("no JPEG")));
  // Too wide for DCT.
  EXPECT_FALSE(pdf.Image().WriteBitmap(*CQX_DIBitmap::Make(70000, 1, QxFormatArgb), kImageLossy));
  EXPECT_EQ(StreamText(pdf.Stream(5)), "a");
  EXPECT_EQ(pdf.Store().GetLastObjNum(), object_count);

  ASSERT_TRUE(pdf.Image().WriteBitmap(*CQX_DIBitmap::Make(2, 3, QxFormatRgb)));
  // /Decode and /Alternates described the old pixels and are gone. The length is 2 * 3 bytes a row
  // times 3 rows, without the padding that bitmap rows may have.
  EXPECT_TRUE(pdf.Dict(5)->IsIdentical(
      pdf.Parse("<< /Type /XObject /Subtype /Image /Width 2 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                "/Length 18 /OC 6 0 R /Intent /Saturation /Interpolate true /StructParent 3 >>")
          .get()));
  EXPECT_EQ(pdf.Image().optional_content(), pdf.Dict(6));
  EXPECT_EQ(pdf.Image().height(), 3);
}

TEST(ImageWriting, InlineAndNewImagesBecomeXObjects) {
  const std::unique_ptr<CQX_DIBitmap> bitmap = NoiseBitmap(QxFormatArgb);
  for (const bool is_new : {false, true}) {
    WrittenPage pdf("", "BI /W 1 /H 1 /BPC 8 /CS /G ID a EI");
    // The second round swaps the inline image for one made from the document alone, with no stream
    // given.
    if (is_new)
      pdf.At<VUZE_ImageObject>(1).image = std::make_shared<VUZE_ImageXObject>(pdf.Document());
    ASSERT_TRUE(pdf.Image().WriteBitmap(*bitmap));
    // The inline image stood in the content itself, so the content is written anew to draw the
    // XObject before the file is saved.
    pdf.Regenerate();
    ExpectToShow(pdf, AsSeen(*bitmap));
  }
}

TEST(ImageWriting, JpegDataIsStoredAsItIs) {
  const std::string pam = ToPam(GradientPicture(kWidth, kHeight, 3));
  const std::string ppm = ToolOutput({"convert", "pam:-", "ppm:-"}, pam);
  for (const std::string option : {"-optimize", "-grayscale", "-rgb"}) {
    // Sampling of 1x1 keeps colour at full resolution, so decoders cannot differ in how they
    // enlarge it. The options give JPEGs with different colour layouts.
    const std::string jpeg = ToolOutput({"cjpeg", "-sample", "1x1", option}, ppm);
    WrittenPage pdf;
    ASSERT_TRUE(pdf.Image().WriteJpeg(AsBytes(jpeg)));
    EXPECT_EQ(AsText(pdf.Image().stream()->GetMemoryData()), jpeg);
    // The expected pixels are djpeg's reading of the same JPEG, not the source picture, so the
    // loss in encoding doesn't count.
    ExpectToShow(pdf, PixelsOf(ParsePicture(ToolOutput({"djpeg", "-pnm"}, jpeg))));
  }

  const std::unique_ptr<CQX_DIBitmap> inks = CQX_DIBitmap::Make(kWidth, kHeight, QxFormatCmyk);
  // One even colour loses little in JPEG, which leaves the handling of the four inks to account
  // for a larger difference.
  inks->Clear(0xE0402010);
  WrittenPage pdf;
  ASSERT_TRUE(pdf.Image().WriteJpeg(*CCodec_JpegModule().EncodeToMemory(*inks)));
  EXPECT_EQ(pdf.ImageDict().GetStringView("ColorSpace"), "DeviceCMYK");
  EXPECT_LE(Distance(PixelsOf(*pdf.Decode().source), PixelsOf(*inks->CloneConvert(QxFormatRgb))), 3);
}

}  // namespace
}  // namespace test
