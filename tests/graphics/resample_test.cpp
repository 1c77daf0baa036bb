/*
 * Checks the scaling, mirroring and turning of bitmaps, from the weights of single pixels up to
 * whole pictures drawn through the device driver. Expected pictures come from ImageMagick, from
 * the same source converted to direct colours, or from an unpaused run of the same drawing. Draw
 * begins a transformed bitmap job and continues it until it no longer asks to be continued, so its
 * step count shows whether a pause took effect. Exact equality is asked where pixels are merely
 * moved; where they are mixed against another implementation, a few levels are allowed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/platform/pause.h"
#include "graphics/graphics_engine.h"
#include "graphics/raster/agg_device_driver.h"
#include "graphics/resample/bitmap_transformer.h"
#include "graphics/resample/weight_table.h"
#include "tests/graphics/test_bitmaps.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;

// Changes by at most four levels from one pixel to the next.
std::unique_ptr<CQX_DIBitmap> SmoothBitmap(int width, int height) {
  // Levels stay between 27 and 227, and the steepest slope is 100 / 30 per pixel. A sampling
  // position slightly off thus costs only a few levels, which keeps the tolerances small.
  auto bitmap = CQX_DIBitmap::Make(width, height, QxFormatRgb);
  const auto wave = [](double at) { return static_cast<uint32_t>(127 + 100 * std::sin(at / 30)); };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, MakeArgb(kOpaque, wave(x), wave(y), wave((x - y) / 2.0)));
  }
  return bitmap;
}

// Answers how many steps it took.
int Draw(CQX_DIBitmap& device, const CQX_DIBSource& source, const CQX_AffineMatrix& matrix, uint32_t flags,
         IQX_Pause* pause = nullptr) {
  CQX_AggDeviceDriver driver(device);
  std::unique_ptr<TransformedBitmapJob> job;
  EXPECT_TRUE(driver.BeginTransformedBitmap(source, kOpaque, 0xFF204080, matrix, flags, job, {}));
  // Without a pause a single step is expected to finish the job. A failure ends the loop as well,
  // since only ToBeContinued goes round again.
  for (int steps = 1;; ++steps) {
    const ProgressStatus status = driver.ContinueTransformedBitmap(job.get(), pause);
    EXPECT_NE(status, ProgressStatus::Failed);
    if (status != ProgressStatus::ToBeContinued)
      return steps;
  }
}

TEST(WeightTable, FollowsEachRule) {
  struct Case {
    int dest_length, source_length, index;
    uint32_t flags;
    int first;
    std::vector<int32_t> weights;
  };
  // Weights are fixed-point numbers with 65536 for one. A third is 21845.33, so the first weight
  // takes the remainder. In the second case pixel 1 has its middle at 1.5 * 2 / 4 = 0.75, a
  // quarter from the middle of source pixel 0, hence 3/4 and 1/4. Mirrored, 0.5 * 3 counts from
  // the far end, 6 - 1.5 = 4.5, which is pixel 4. In the last case the tap left of the edge, -35,
  // is folded into pixel 0.
  const Case cases[] = {{1, 3, 0, 0, 0, {21846, 21845, 21845}},
                        {4, 2, 1, QXSTRETCH_BILINEAR, 0, {49152, 16384}},
                        {-2, 6, 0, QXSTRETCH_NEAREST, 4, {65536}},
                        {8, 4, 1, QXSTRETCH_BICUBIC, 0, {(228 - 35) * 256, 76 * 256, -11 * 256}}};
  for (const Case& c : cases) {
    CQX_ResampleWeightTable table;
    ASSERT_TRUE(
        table.Calc({c.dest_length, 0, std::abs(c.dest_length)}, {c.source_length, 0, c.source_length}, c.flags));
    EXPECT_EQ(table[c.index].first, c.first);
    EXPECT_EQ(std::vector(table[c.index].weights.begin(), table[c.index].weights.end()), c.weights);
  }
}

TEST(Stretcher, AgreesWithImageMagick) {
  struct Case {
    int width, height;
    uint32_t flags;
    const char* options;
    int tolerance;
  };
  // Without flags, shrinking averages the covered area and enlarging interpolates linearly.
  // Negative sizes mirror. The sampled sizes are whole multiples of 60 by 45, so a destination
  // pixel has one clear source pixel and no tolerance is needed.
  const Case cases[] = {
      {23, 17, 0, "-scale 23x17!", 1},
      {-23, -17, 0, "-scale 23x17! -flip -flop", 1},
      {150, 99, 0, "-filter Triangle -resize 150x99!", 1},
      {180, 135, QXSTRETCH_NEAREST, "-sample 180x135!", 0},
      {-120, -90, QXSTRETCH_QUICK, "-sample 120x90! -flip -flop", 0},
  };
  const auto source = RandomBitmap(60, 45, QxFormatRgb, 1);
  for (const Case& c : cases) {
    const Picture ours = ToPicture(*source->CreateStretched(c.width, c.height, c.flags));
    EXPECT_EQ(CountDifferentPixels(ours, ImageMagick(ToPicture(*source), c.options), c.tolerance), 0u) << c.options;
  }
  const auto smooth = SmoothBitmap(60, 45);
  // The kernel's rounded weights add up to as much as 258/256 on each axis.
  const Picture cubic =
      ImageMagick(ToPicture(*smooth), "-filter Cubic -define filter:b=0 -define filter:c=1 -resize 150x99!");
  // The brightest level, 227, may thus grow to 227 * (258 / 256) * (258 / 256), about 230.6, which
  // the tolerance of 6 has to cover.
  EXPECT_EQ(CountDifferentPixels(ToPicture(*smooth->CreateStretched(150, 99, QXSTRETCH_BICUBIC)), cubic, 6), 0u);
}

TEST(Stretcher, EveryFormatGivesWhatItsDirectColoursWould) {
  for (const QxPixelFormat format : kAllFormats) {
    for (const uint32_t flags : {0u, QXSTRETCH_QUICK, QXSTRETCH_BICUBIC}) {
      SCOPED_TRACE(testing::Message() << std::hex << format << " flags " << flags);
      const auto source = RandomBitmap(30, 9, format, 2, true);
      // Resolves the palette into 32 bits a pixel but keeps alpha and CMYK. Converting before or
      // after the stretch must come to the same within 5 levels.
      const auto direct = source->CloneConvert(MakePixelFormat(32, format & (kFormatAlpha | kFormatCmyk)));
      const CQX_RectI clip(2, 3, 12, 20);
      const auto stretched = source->CreateStretched(-13, 20, flags | QXSTRETCH_CMYK_EXPAND, &clip);
      const auto expected = direct->CreateStretched(-13, 20, flags, &clip);
      // One bit is mixed as a level between its two colours, which cannot overshoot them.
      if (source->GetBpp() > 1 || flags != QXSTRETCH_BICUBIC) {
        EXPECT_EQ(CountDifferentPixels(ToPicture(*stretched, 4), ToPicture(*expected, 4), 5), 0u);
      }
    }
  }
}

TEST(Stretcher, WeighsColoursByAlpha) {
  const auto argb = RowBitmap(QxFormatArgb, {255, 255, 255, 255, 9, 9, 9, 0});
  // The transparent pixel's 9s carry no weight, so white stays 255 where a plain mean would give
  // 132. The alpha is the mean of 255 and 0, cut to 127.
  EXPECT_EQ(BytesOf(*argb->CreateStretched(1, 1)), (Bytes{255, 255, 255, 127}));
  const auto gray = RowBitmap(QxFormat8bppRgba, {255, 9});
  *gray->GetWritableAlpha(0, 0) = kOpaque;
  EXPECT_EQ(BytesOf(*gray->CreateStretched(1, 1)), (Bytes{255, 127}));
}

TEST(Stretcher, ReportsFailure) {
  const auto source = RandomBitmap(8, 8, QxFormatRgb, 3);
  EXPECT_FALSE(DecodingSource(*source, 7).CreateStretched(4, 4));
  // The magnitude of INT32_MIN does not fit into an int, so this height cannot even be negated.
  EXPECT_FALSE(source->CreateStretched(INT32_MAX, INT32_MIN));

  const auto cmyk = CQX_DIBitmap::Make(20, 20, QxFormatCmyk);
  CQX_AggDeviceDriver driver(*cmyk);
  EXPECT_FALSE(driver.StretchBitmap(*source, 0, {0, 0, 10, 10}, nullptr, 0, {}));
  std::unique_ptr<TransformedBitmapJob> job;
  // A quarter turn and a free rotation, so that the refusal is checked for both kinds of matrix.
  for (const CQX_AffineMatrix& matrix : {CQX_AffineMatrix(0, 9, 9, 0, 0, 0), {9, 3, -3, 9, 5, 0}})
    EXPECT_FALSE(driver.BeginTransformedBitmap(*source, kOpaque, 0, matrix, 0, job, {}));
}

TEST(ImageRenderer, QuarterTurnsAndMirrorsAreExact) {
  const auto source = RandomBitmap(7, 5, QxFormatRgb, 4);
  // The matrix takes the unit square to the device, with the top of the image at height 1. In the
  // first case y = 5 - 5 * 1 = 0 puts that top on the first row, so the image stands upright. The
  // scale is one to one, which allows an exact comparison.
  const std::pair<CQX_AffineMatrix, std::string> cases[] = {{{7, 0, 0, -5, 0, 5}, ""},
                                                            {{-7, 0, 0, 5, 7, 0}, "-rotate 180"},
                                                            {{0, 7, 5, 0, 0, 0}, "-rotate 90"},
                                                            {{0, -7, -5, 0, 5, 7}, "-rotate 270"},
                                                            {{0, 7, -5, 0, 5, 0}, "-transpose"}};
  for (auto [matrix, options] : cases) {
    // The device cuts off the first column and the first two rows.
    const Picture expected = ImageMagick(ToPicture(*source), options + " +repage -chop 1x2");
    matrix.Translate(-1, -2);
    const auto device = CQX_DIBitmap::Make(expected.width, expected.height, QxFormatRgb);
    Draw(*device, *source, matrix, 0);
    EXPECT_EQ(ToPicture(*device), expected) << options;

    CQX_BitmapStorer unused;
    CQX_BitmapTransformer transformer;
    const CQX_RectI clip = device->GetRect();
    ASSERT_EQ(transformer.Start(unused, *source, matrix, 0, &clip), ProgressStatus::ToBeContinued);
    ASSERT_EQ(transformer.Continue(nullptr), ProgressStatus::Done);
    EXPECT_EQ(ToPicture(*transformer.DetachResult()), expected) << options;
  }
}

TEST(ImageRenderer, RotationAgreesWithImageMagick) {
  const auto source = SmoothBitmap(100, 50);
  const Picture expected = ImageMagick(ToPicture(*source),
                                       "-alpha set -virtual-pixel transparent -define distort:viewport=130x120+0+0 "
                                       "-distort AffineProjection 0.866,0.5,-0.5,0.866,35,10");
  for (const uint32_t flags : {0u, QXSTRETCH_QUICK, QXSTRETCH_BICUBIC}) {
    const auto device = CQX_DIBitmap::Make(130, 120, QxFormatArgb);
    // The same mapping as above, written for the unit square. The image's top left corner, 0 1,
    // goes to 10 + 25 = 35 and 53.3 - 43.3 = 10, the offsets given to ImageMagick.
    Draw(*device, *source, {86.6f, 50, 25, -43.3f, 10, 53.3f}, flags);
    int inside = 0;
    int outside = 0;
    const Picture ours = ToPicture(*device, 4);
    for (int y = 0; y < ours.height; ++y) {
      for (int x = 0; x < ours.width; ++x) {
        const bool covered = expected.At(x, y)[3] == kOpaque;
        inside += covered;
        outside += expected.At(x, y)[3] == 0 && ours.At(x, y)[3] != 0;
        for (int k = 0; covered && k < 4; ++k)
          ASSERT_NEAR(ours.At(x, y)[k], expected.At(x, y)[k], 6) << x << "," << y;
      }
    }
    EXPECT_GT(inside, 4000);
    // The edge fades out within two pixels of the image, whose outline is 300 long.
    EXPECT_LT(outside, 2 * 300);
  }
}

TEST(ImageRenderer, EveryFormatIsTurnedInItsOwnColour) {
  for (const QxPixelFormat format : kAllFormats) {
    const auto source = RandomBitmap(1, 1, format, 8, true);
    if (source->IsMask())
      source->Clear(kOpaqueWhite);
    else if (source->HasAlpha())
      *(source->GetAlphaMask() ? source->GetWritableAlpha(0, 0) : source->GetBuffer() + 3) = kOpaque;
    const auto device = CQX_DIBitmap::Make(30, 30, QxFormatArgb);
    // Turns the single pixel into a diamond with corners 15 1, 29 15, 15 29 and 1 15. Pixel 2 2
    // lies outside it and 15 15 at its centre, where the full colour must arrive.
    Draw(*device, *source, {14, 14, -14, 14, 15, 1}, 0);
    EXPECT_EQ(AlphaAt(*device, 2, 2), 0) << format;
    const CQX_RectI middle(15, 15, 16, 16);
    const Picture expected = source->IsMask() ? Picture{1, 1, 4, {0x20, 0x40, 0x80, 255}} : ToPicture(*source, 4);
    EXPECT_EQ(ToPicture(*device->Clone(&middle), 4), expected) << format;
  }
}

TEST(ImageRenderer, PausedRunsEqualUnpausedOnes) {
  const ScopedEngine engine;
  CQX_GraphicsEngine::Get()->SetCacheLimit(1);
  const auto source = RandomBitmap(4000, 150, QxFormatRgba, 5);
  const CQX_AffineMatrix matrices[] = {
      {150, 0, 0, -200, 0, 200}, {0, 150, -200, 0, 200, 0}, {170, -90, -80, -160, 70, 240}};
  for (const CQX_AffineMatrix& matrix : matrices) {
    for (const uint32_t flags : {QXSTRETCH_QUICK, QXSTRETCH_BICUBIC}) {
      const auto whole = CQX_DIBitmap::Make(220, 220, QxFormatArgb);
      const auto paused = whole->Clone();
      CQX_Pause always;
      EXPECT_EQ(Draw(*whole, *source, matrix, flags), 1);
      // More than two steps prove that the pause really interrupted the work; otherwise equal
      // bytes would say nothing.
      EXPECT_GT(Draw(*paused, *source, matrix, flags, &always), 2);
      EXPECT_TRUE(BytesOf(*paused) == BytesOf(*whole));
    }
  }
}

TEST(Driver, StretchesIntoTheClip) {
  const auto source = RowBitmap(QxFormat8bppGray, {10, 20});
  const auto device = CQX_DIBitmap::Make(5, 1, QxFormat8bppGray);
  const CQX_RectI clip(0, 0, 4, 1);
  // The rectangle runs from 5 back to -3, so the two pixels are mirrored and 4 wide each: 20
  // covers -3 to 1, 10 covers 1 to 5. The device shows 20 once and 10 three times, and the clip
  // keeps the last pixel at 0.
  ASSERT_TRUE(CQX_AggDeviceDriver(*device).StretchBitmap(*source, 0, {5, 0, -3, 1}, &clip, QXSTRETCH_NEAREST, {}));
  EXPECT_EQ(BytesOf(*device), (Bytes{20, 10, 10, 10, 0}));
}

}  // namespace
}  // namespace test
