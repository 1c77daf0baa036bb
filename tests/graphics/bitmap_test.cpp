/*
 * Tests the graphics engine's hold on its font objects, then bitmaps: their sizes, pixel access,
 * copies, channels and format conversions. Many tests run over kAllFormats and compare pixels
 * through ColorAt or ToPicture, so that formats with different layouts can share one expectation.
 * Converts states which conversions should succeed, and ImageMagick supplies outside results for
 * flattening and luma.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/graphics_engine.h"
#include "tests/graphics/test_bitmaps.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;

// Hands out objects that note their own end, and whether the engine could still be reached then.
class RecordingFonts : public FontServices {
 public:
  // The pointer is only the name's address in disguise and must not be used as a T. The deleter
  // frees nothing and writes to this object, which therefore has to outlive every pointer it hands
  // out.
  template <class T>
  std::shared_ptr<T> Make(const char* name) const {
    const auto note = [this, name](T*) { ended += CQX_GraphicsEngine::Get() ? name : "late "; };
    return {reinterpret_cast<T*>(const_cast<char*>(name)), note};
  }
  std::shared_ptr<CQX_FaceManager> CreateFaceManager() const override { return Make<CQX_FaceManager>("faces "); }
  std::shared_ptr<CQX_FontCache> CreateFontCache() const override { return Make<CQX_FontCache>("cache "); }
  std::shared_ptr<CQX_PlatformFontData> CreatePlatformData(CQX_FaceManager*) const override {
    return Make<CQX_PlatformFontData>("platform");
  }

  // Mutable, because the deleters are made in const methods.
  mutable std::string ended;
};

TEST(GraphicsEngine, OwnsTheFontObjectsAndKnowsExtraGlyphNames) {
  const RecordingFonts fonts;
  CQX_GraphicsEngine::Create(&fonts);
  CQX_GraphicsEngine& engine = *CQX_GraphicsEngine::Get();
  engine.SetFontManager(fonts.Make<IQXFM_FontMgr>("manager "));
  // Asking twice must not create a second cache, which would also show up as a second "cache " in
  // the record below.
  EXPECT_EQ(engine.GetFontCache(), engine.GetFontCache());
  const std::pair<const char*, uint32_t> names[] = {{"stigma", 0x3DB},        {"Zhe", 0x416},
                                                    {"psili_varia", 0x1FCD},  {"Alphaasperacute", 0x1F0D},
                                                    {"two.inferior", 0x2082}, {"A", 0}};
  for (const auto& [name, code_point] : names)
    EXPECT_EQ(CQX_GraphicsEngine::LookUpGlyphName(name), code_point) << name;

  CQX_GraphicsEngine::Destroy();
  // A second Destroy must do nothing.
  CQX_GraphicsEngine::Destroy();
  // This is the order of destruction. No name has "late " before it, so the engine could still be
  // reached from each deleter.
  EXPECT_EQ(fonts.ended, "manager cache faces platform");
  // The names are gone with the engine, and the lookup then returns 0 as for an unknown name.
  EXPECT_EQ(CQX_GraphicsEngine::LookUpGlyphName("stigma"), 0u);
}

TEST(Bitmap, PadsRowsAndRefusesImpossibleSizes) {
  // Rows are padded to four bytes: one RGB pixel takes 3 and gets 4, and 33 single bits take 5 and
  // get 8.
  EXPECT_EQ(CQX_DIBitmap::Make(1, 1, QxFormatRgb)->GetPitch(), 4u);
  EXPECT_EQ(CQX_DIBitmap::Make(33, 1, QxFormat1bppMask)->GetPitch(), 8u);
  EXPECT_FALSE(CQX_DIBitmap::Make(0, 1, QxFormatRgb));
  EXPECT_FALSE(CQX_DIBitmap::Make(INT_MAX, 1, QxFormat1bppRgb));
  // This would take exactly 1 GiB of pixels.
  EXPECT_FALSE(CQX_DIBitmap::Make(16384, 16384, QxFormatArgb));
  EXPECT_FALSE(CQX_DIBitmap::Make(1, 1, MakePixelFormat(16)));

  uint8_t pixels[6] = {};
  CQX_DIBitmap wrapper;
  // Two RGB pixels need 6 bytes, more than the pitch of 5. A caller's buffer needs no padding, so
  // a pitch of 3 for one pixel is accepted next.
  EXPECT_FALSE(wrapper.Create(2, 1, QxFormatRgb, {.buffer = pixels, .pitch = 5}));
  ASSERT_TRUE(wrapper.Create(1, 2, QxFormatRgb, {.buffer = pixels, .pitch = 3}));
  wrapper.SetPixel(0, 1, 0xFF010203);
  // Column 1 is outside a bitmap one pixel wide. If it were written, it would land on the second
  // row and replace the 3, 2, 1 expected below.
  wrapper.SetPixel(1, 0, kOpaqueWhite);
  EXPECT_EQ(Bytes(pixels, pixels + 6), (Bytes{0, 0, 0, 3, 2, 1}));
}

TEST(Bitmap, ClearAndSetPixelAgreeInEveryFormat) {
  for (const QxPixelFormat format : kAllFormats) {
    SCOPED_TRACE(format);
    const auto bitmap = RandomBitmap(21, 2, format, 1, true);
    // Picks a colour that the format can hold exactly: one from its own palette, any at all above
    // 8 bits, and white for the rest.
    const uint32_t color = bitmap->HasPalette()       ? bitmap->GetPaletteArgb(1)
                           : BitsPerPixel(format) > 8 ? 0xFF102030
                                                      : kOpaqueWhite;
    bitmap->SetPixel(20, 1, color);
    // In QxFormat8bppCmyka the colour is not expected back from SetPixel, although Clear has to
    // store it.
    EXPECT_EQ(ColorAt(*bitmap, 20, 1) == color, format != QxFormat8bppCmyka);
    bitmap->Clear(color);
    for (int x = 0; x < 21; ++x)
      EXPECT_EQ(ColorAt(*bitmap, x, 1), color);
  }
}

TEST(Bitmap, CloneTransferAndTransposeKeepPixelsOfEveryFormat) {
  // Left, top, right and bottom, so the part is 13 by 4.
  const CQX_RectI part(3, 1, 16, 5);
  for (const QxPixelFormat format : kAllFormats) {
    SCOPED_TRACE(format);
    const auto source = RandomBitmap(16, 5, format, 2, true);
    const auto clone = source->Clone(&part);
    const auto turned = source->CloneTransposed(true, false);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 13; ++x) {
        ASSERT_EQ(ColorAt(*clone, x, y), ColorAt(*source, x + 3, y + 1));
        ASSERT_EQ(AlphaAt(*clone, x, y), AlphaAt(*source, x + 3, y + 1));
        // Rows become columns from right to left: the pixel at (2, 1) moves to (3, 2).
        ASSERT_EQ(ColorAt(*turned, 4 - y, x), ColorAt(*source, x, y));
        ASSERT_EQ(AlphaAt(*turned, 4 - y, x), AlphaAt(*source, x, y));
      }
    }
    const auto target = CQX_DIBitmap::Make(13, 4, format);
    // The negative origin puts source pixel (3, 1) at the target's corner, and the huge extents
    // have to be clipped without overflowing. What remains is the same part that was cloned.
    ASSERT_TRUE(target->TransferBitmap({-3, -1, INT_MAX, INT_MAX, 0, 0}, *source));
    EXPECT_EQ(BytesOf(*target), BytesOf(*clone));
    EXPECT_EQ(source->CloneAlphaMask(&part) != nullptr, source->HasAlpha());

    // A decoder's row has no spare bytes, no alpha beside it, and may be missing.
    const auto decoded = DecodingSource(*source).Clone(&part);
    EXPECT_EQ(ToPicture(*decoded), ToPicture(*clone));
    EXPECT_TRUE(!decoded->GetAlphaMask() || AlphaAt(*decoded, 12, 3) == kOpaque);
    EXPECT_FALSE(DecodingSource(*source, 4).Clone());
  }
}

TEST(Bitmap, ChannelsConvertTheBitmapAsNeeded) {
  const auto cmyk = RowBitmap(QxFormatCmyk, {1, 2, 3, 4});
  ASSERT_TRUE(cmyk->MultiplyAlpha(128));
  ASSERT_TRUE(cmyk->LoadChannel(QxChannel::Yellow, 9));
  // MultiplyAlpha added an alpha plane to the CMYK bitmap; its 128 is listed after the four inks.
  EXPECT_EQ(BytesOf(*cmyk), (Bytes{1, 2, 9, 4, 128}));

  const auto gray = RowBitmap(QxFormat8bppRgb, {7});
  ASSERT_TRUE(gray->LoadChannel(QxChannel::Red, *cmyk, QxChannel::Alpha));
  ASSERT_TRUE(gray->LoadChannel(QxChannel::Alpha, *gray, QxChannel::Green));
  // Gray 7 becomes blue, green and red of 7 each. Red is then replaced by the other bitmap's
  // alpha, 128, and alpha by this bitmap's own green, 7.
  EXPECT_EQ(BytesOf(*gray), (Bytes{7, 7, 128, 7}));

  const auto bits = RowBitmap(QxFormat1bppMask, {0xA0});
  EXPECT_FALSE(bits->LoadChannel(QxChannel::Red, 1));
  EXPECT_FALSE(bits->LoadChannel(QxChannel::Alpha, *cmyk, QxChannel::Alpha));
  ASSERT_TRUE(bits->MultiplyAlpha(100));
  // 0xA0 is 10100000 in binary, so pixels 0 and 2 get 100 and the other six stay 0.
  EXPECT_EQ(BytesOf(*bits), (Bytes{100, 0, 100, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(RowBitmap(QxFormat1bppCmyk, {0})->MultiplyAlpha(1));
  EXPECT_FALSE(RowBitmap(QxFormat8bppGray, {0})->MultiplyAlpha(1));
  EXPECT_FALSE(RowBitmap(QxFormatRgb, {1, 2, 3})->LoadChannel(QxChannel::Black, 0));
}

TEST(Bitmap, DownSamplingSurvivesLargeWidths) {
  const auto source = RowBitmap(QxFormat8bppGray, {10, 20, 30, 40});
  uint8_t picked[2];
  // Column 1,499,999,999 of 2,000,000,000 maps to 2.99 in a row of four and picks 30; the next
  // maps to 3 and picks 40. The product behind this, about 6e9, does not fit in 32 bits.
  source->DownSampleScanline(0, picked, 8, 2'000'000'000, false, 1'499'999'999, 2);
  EXPECT_EQ(Bytes(picked, picked + 2), (Bytes{30, 40}));
}

// The expected answer of ConvertFormat when no transform is given. A format always converts to
// itself.
bool Converts(const CQX_DIBitmap& source, QxPixelFormat to) {
  const QxPixelFormat from = source.GetFormat();
  const bool indexed = BitsPerPixel(to) == 8 && !IsMaskFormat(to);
  // QxFormat8bppGray converts neither way, and nothing converts to a single bit.
  if (from == to || from == QxFormat8bppGray || to == QxFormat8bppGray || BitsPerPixel(to) == 1)
    return from == to;
  // Grays and masks convert to everything else, except from one bit to an indexed format.
  if (source.GetBpp() <= 8 && !source.HasPalette())
    return !(indexed && source.GetBpp() == 1);
  // RGB never becomes CMYK here. CMYK converts to CMYK, unless it would have to be reduced from
  // more than 8 bits to an index.
  return !IsCmykFormat(to) || (source.IsCmyk() && !(indexed && source.GetBpp() > 8));
}

TEST(FormatConversion, EveryPairKeepsColourAndAlphaOrIsRefused) {
  for (const QxPixelFormat from : kAllFormats) {
    for (const QxPixelFormat to : kAllFormats) {
      SCOPED_TRACE(testing::Message() << std::hex << from << " to " << to);
      const auto source = RandomBitmap(11, 3, from, 3, true);
      const auto bitmap = source->Clone();
      ASSERT_EQ(bitmap->ConvertFormat(to), Converts(*source, to));
      // Reached when the conversion was refused or had nothing to do; either way the bytes must be
      // untouched.
      if (bitmap->GetFormat() == from) {
        EXPECT_EQ(BytesOf(*bitmap), BytesOf(*source));
        continue;
      }
      const int channels = bitmap->HasAlpha() ? 4 : 3;
      Picture expected = ToPicture(*source, channels);
      // A mask keeps only brightness, so the expected pixels are turned to gray, up to the last
      // one at (10, 2). For other targets the condition ends the loop at once.
      for (uint8_t* p = expected.At(0, 0); IsMaskFormat(to) && p <= expected.At(10, 2); p += 3)
        std::fill_n(p, 3, GrayOf(p[0], p[1], p[2]));
      // Flattening has a test of its own, and so have grays as ink. Quantising keeps four bits.
      if (!(from == QxFormatArgb && to == QxFormatRgb) && !(source->IsMask() && IsCmykFormat(to))) {
        // A sample of 0x5F may come back as 0x50, which is 15 less.
        const int tolerance = source->GetBpp() > 8 && bitmap->HasPalette() ? 15 : 0;
        EXPECT_EQ(CountDifferentPixels(ToPicture(*bitmap, channels), expected, tolerance), 0u);
      }
    }
  }
  // Gray 55 becomes black ink alone, 255 - 55 = 200.
  EXPECT_EQ(BytesOf(*RowBitmap(QxFormat8bppRgb, {55})->CloneConvert(QxFormatCmyk)), (Bytes{0, 0, 0, 200}));
}

TEST(FormatConversion, AgreesWithImageMagick) {
  const auto argb = RandomBitmap(40, 30, QxFormatArgb, 4);
  const Picture flat = ImageMagick(ToPicture(*argb, 4), "-background white -alpha remove -alpha off");
  // One level of difference is allowed for rounding, and two for the luma below.
  EXPECT_EQ(CountDifferentPixels(ToPicture(*argb->CloneConvert(QxFormatRgb)), flat, 1), 0u);

  Picture luma = ImageMagick(ToPicture(*argb), "-grayscale Rec601Luma");
  const Picture gray{40, 30, 1, BytesOf(*argb->CloneConvert(QxFormat8bppGray))};
  EXPECT_EQ(CountDifferentPixels(gray, luma, 2), 0u);
}

TEST(FormatConversion, QuantisingRanksColoursAndMapsTheRestToTheNearest) {
  // With the low four bits dropped, the second and third pixels are the same colour. It occurs
  // twice and so gets index 0, while the first pixel gets index 1. Entry 2 stays unused and black.
  const auto few = RowBitmap(QxFormatRgb, {0x1F, 0x2F, 0x3F, 0x40, 0x50, 0x60, 0x41, 0x51, 0x61});
  ASSERT_TRUE(few->ConvertFormat(QxFormat8bppRgb));
  EXPECT_EQ(BytesOf(*few), (Bytes{1, 0, 0}));
  EXPECT_EQ(few->GetPaletteArgb(0), 0xFF605040);
  EXPECT_EQ(few->GetPaletteArgb(2), kOpaqueBlack);

  const auto many = RandomBitmap(64, 64, QxFormatRgb, 5);
  const auto indexed = many->CloneConvert(QxFormat8bppRgb);
  for (int x = 0; x < 64; ++x)
    EXPECT_EQ(*indexed->GetPixel(x, 9), indexed->FindNearestPaletteIndex(ColorAt(*many, x, 9) & 0xFFF0F0F0));
}

TEST(FormatConversion, UsesATransformOnlyWithAnIccModule) {
  const ScopedEngine engine;
  for (const QxPixelFormat from : {QxFormatRgb, QxFormatRgb32, QxFormat8bppRgb, QxFormat1bppRgb}) {
    const auto source = RandomBitmap(300, 2, from, 6, true);
    Picture swapped = ToPicture(*source);
    // Builds the expected picture by hand, exchanging the first and third of each pixel's three
    // samples.
    for (size_t i = 0; i < swapped.samples.size(); i += 3)
      std::swap(swapped.samples[i], swapped.samples[i + 2]);
    const auto converted = source->CloneConvert(QxFormatArgb, nullptr, engine.SwapRedAndBlue());
    EXPECT_EQ(CountDifferentPixels(ToPicture(*converted), swapped, 1), 0u) << from;
  }
  CQX_GraphicsEngine::Get()->SetCodecModule(nullptr);
  const auto rgb = RowBitmap(QxFormatRgb, {1, 2, 200});
  // RGB to CMYK is possible only through a transform, so it fails once the codec module is gone.
  EXPECT_FALSE(rgb->ConvertFormat(QxFormatCmyk, engine.SwapRedAndBlue()));
  // RGB to RGB needs no transform, so it succeeds and leaves red and blue where they were.
  ASSERT_TRUE(rgb->ConvertFormat(QxFormatRgb, engine.SwapRedAndBlue()));
  EXPECT_EQ(BytesOf(*rgb), (Bytes{1, 2, 200}));
}

}  // namespace
}  // namespace test
