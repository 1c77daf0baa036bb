/*
 * Checks pixel compositing against a model in floating point. IsoBlend, SetLum and WithSatOf
 * restate the blend formulas, and the Blend tests hold the integer functions to them within small
 * tolerances. PixelModel predicts one composited pixel but calls those same integer functions, so
 * an error in them has to show in the Blend tests, not in the Composite ones. CheckPair composites
 * one pair of formats, compares each pixel with the model, then repeats it with red and blue
 * exchanged. Other tests pin exact bytes, refusals and the turning of rows into columns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "color/cmyk.h"
#include "graphics/composite/bitmap_composer.h"
#include "graphics/composite/blend.h"
#include "graphics/raster/clip_region.h"
#include "tests/graphics/test_bitmaps.h"

namespace test {
namespace {

using enum QxBlendMode;
using Bytes = std::vector<uint8_t>;

constexpr QxBlendMode kSeparable[] = {Normal,     Multiply,  Screen,    Overlay,   Darken,     Lighten,
                                      ColorDodge, ColorBurn, HardLight, SoftLight, Difference, Exclusion};

// ISO 32000-1, table 136.
double IsoBlend(QxBlendMode mode, double b, double s) {
  // Only SoftLight reads d. Both branches give 0.5 at b = 0.25, so the curve has no jump there.
  const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  switch (mode) {
    case Multiply:
      return b * s;
    case Screen:
      return b + s - b * s;
    case Overlay:
      return IsoBlend(HardLight, s, b);
    case Darken:
      return std::min(b, s);
    case Lighten:
      return std::max(b, s);
    case ColorDodge:
      // The test for b comes first, so black stays black even under a full source, and the test
      // for s keeps the divisor from being zero. ColorBurn below mirrors this order.
      return b == 0 ? 0 : s == 1 ? 1 : std::min(1.0, b / (1 - s));
    case ColorBurn:
      return b == 1 ? 1 : s == 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
    case HardLight:
      return s <= 0.5 ? b * 2 * s : IsoBlend(Screen, b, 2 * s - 1);
    case SoftLight:
      return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
    case Difference:
      return std::fabs(b - s);
    case Exclusion:
      return b + s - 2 * b * s;
    default:
      return s;
  }
}

// ISO 32000-1, 11.3.5.3, on blue, green and red from 0 to 255.
using Bgr = std::array<double, 3>;

// The weights add up to 1, so adding one amount to all three channels raises the luminosity by
// just that amount. SetLum relies on it.
double Lum(const Bgr& c) {
  return 0.11 * c[0] + 0.59 * c[1] + 0.3 * c[2];
}

// Shifts all channels to luminosity l, then pulls them towards l if one leaves 0 to 255. Pure red
// {0, 0, 255} has 76.5; for l = 179 the shift of 102.5 takes red to 357.5, so distances from l
// shrink by 76 / 178.5, and red lands on 255, blue and green near 146.
Bgr SetLum(Bgr c, double l) {
  const double shift = l - Lum(c);
  // Both limits are taken before the loop changes c. Channels that span at most 255 cannot exceed
  // both, so testing low first loses nothing.
  const double low = std::ranges::min(c) + shift;
  const double high = std::ranges::max(c) + shift;
  for (double& v : c) {
    v += shift;
    v = low < 0 ? l + (v - l) * l / (l - low) : high > 255 ? l + (v - l) * (255 - l) / (high - l) : v;
  }
  return c;
}

// Stretches c so that its smallest channel becomes 0 and its largest the spread of other: {10, 60,
// 110} with a spread of 50 gives {0, 25, 50}. A gray c has nothing to stretch and becomes black.
Bgr WithSatOf(Bgr c, const Bgr& other) {
  // For a range, minmax returns copies, so low and high keep their values while the loop
  // overwrites c.
  const auto [low, high] = std::ranges::minmax(c);
  for (double& v : c)
    v = high > low ? (v - low) * (std::ranges::max(other) - std::ranges::min(other)) / (high - low) : 0;
  return c;
}

TEST(Blend, SeparableModesFollowTheStandard) {
  for (const QxBlendMode mode : kSeparable) {
    double worst = 0;
    for (int b = 0; b < 256; ++b) {
      for (int s = 0; s < 256; ++s)
        worst = std::max(worst, std::fabs(QxBlendSeparable(mode, b, s) - 255 * IsoBlend(mode, b / 255.0, s / 255.0)));
    }
    // One level and a little admits a truncated result plus floating point noise; SoftLight gets
    // almost two.
    EXPECT_LT(worst, mode == SoftLight ? 2 : 1.001) << static_cast<int>(mode);
  }
  EXPECT_EQ(Bytes(&QxSoftLightTable[60], &QxSoftLightTable[66]), (Bytes{123, 124, 125, 126, 128, 129}));
  // 16 is below a quarter of 255, so the polynomial holds: it gives 52.96, where the square root
  // would give 63.9.
  EXPECT_EQ(QxBlendSeparable(SoftLight, 16, 255), 53);
}

TEST(Blend, NonSeparableModesFollowTheStandard) {
  const auto pixels = RandomBitmap(5000, 2, QxFormatRgb, 1);
  for (int x = 0; x < pixels->GetWidth(); ++x) {
    const uint8_t* source = pixels->GetPixel(x, 0);
    const uint8_t* backdrop = pixels->GetPixel(x, 1);
    const Bgr s{1.0 * source[0], 1.0 * source[1], 1.0 * source[2]};
    const Bgr b{1.0 * backdrop[0], 1.0 * backdrop[1], 1.0 * backdrop[2]};
    // Saturation is set before luminosity, because WithSatOf changes the luminosity too.
    const std::pair<QxBlendMode, Bgr> expected[] = {{Hue, SetLum(WithSatOf(s, b), Lum(b))},
                                                    {Saturation, SetLum(WithSatOf(b, s), Lum(b))},
                                                    {Color, SetLum(s, Lum(b))},
                                                    {Luminosity, SetLum(b, Lum(s))}};
    // A luminosity that is one level off moves blue, which weighs a ninth, by nine.
    for (const auto& [mode, color] : expected) {
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(QxBlendNonSeparable(mode, source, backdrop)[k], color[k], 10) << x;
    }
  }
  // Black comes from the backdrop for Color and from the source for Luminosity. Red has luminosity
  // 76.5 and 179 is the complement of 76, so the two agree and the other three inks stay as they
  // are.
  const uint8_t red[] = {0, 255, 255, 10};
  const uint8_t gray[] = {179, 179, 179, 20};
  EXPECT_EQ(QxBlendNonSeparableCmyk(Color, red, gray), (PixelBytes{0, 255, 255, 20}));
  EXPECT_EQ(QxBlendNonSeparableCmyk(Luminosity, red, gray), (PixelBytes{179, 179, 179, 10}));
}

// One pixel by the compositing formula of ISO 32000-1, 11.3.6, with the oddities that the rows keep.
class PixelModel {
 public:
  PixelModel(const CQX_DIBitmap& source, const CQX_DIBitmap& dest, QxBlendMode mode)
      : source_(source), dest_(dest), model_(PaintModelOf(dest.GetFormat())), mode_(mode) {
    // Two kinds of source ignore the requested mode: a mask onto gray, and a bitmap of up to 8
    // bits per pixel onto anything but gray.
    if (source.IsMask() ? model_ == ColorModel::Gray : source.GetBpp() <= 8 && model_ != ColorModel::Gray)
      mode_ = Normal;
  }

  // Here clip runs from 0 to 255, where 255 means unclipped. A mask with coverage 255 under clip
  // 128 gets a = 0.502 * 200 / 255 = 0.394.
  void Check(const CQX_DIBitmap& result, int x, int source_x, uint32_t mask_color, int clip) const {
    const int coverage = source_.IsMask() ? (ColorAt(source_, source_x, 0) & 0xFF) : AlphaAt(source_, source_x, 0);
    const double a = coverage / 255.0 * clip / 255.0 * (source_.IsMask() ? kMaskAlpha / 255.0 : 1);
    const double back = (dest_.IsMask() ? *dest_.GetPixel(x, 0) : AlphaAt(dest_, x, 0)) / 255.0;
    const double alpha = a + back - a * back;
    ASSERT_NEAR(dest_.IsMask() ? *result.GetPixel(x, 0) : AlphaAt(result, x, 0), 255 * alpha, 2);
    const PixelBytes s = source_.IsMask() ? InModel(mask_color, model_ == ColorModel::Cmyk)
                                          : InModel(ColorAt(source_, source_x, 0), source_.IsCmyk());
    const uint8_t* b = dest_.GetPixel(x, 0);
    const PixelBytes blended = Blended(s, b);
    for (int k = 0; !dest_.IsMask() && k < ComponentCount(model_); ++k) {
      const double strength = BlendStrength(a, back);
      // Colours are compared multiplied by alpha, which avoids dividing by it when it is zero and
      // forgives rounding where a pixel is almost invisible: at alpha 0.1, 30 levels count as 3.
      // The factor alpha - a equals back * (1 - a), the backdrop's share.
      const double premultiplied = (alpha - a) * b[k] + a * ((1 - strength) * s[k] + strength * blended[k]);
      ASSERT_NEAR(alpha * result.GetPixel(x, 0)[k], premultiplied, 4) << "pixel " << x;
    }
  }

  static constexpr uint8_t kMaskAlpha = 200;

 private:
  PixelBytes InModel(uint32_t color, bool cmyk) const {
    PixelBytes p = ToPixel(color, cmyk);
    // CMYK becomes RGB in place with blue first, so red goes to p[2]. RGB is never turned into
    // CMYK, since CheckPair expects such pairs to be refused and returns before it builds a model.
    if (cmyk && model_ != ColorModel::Cmyk)
      QxCmykToRgb(p[0], p[1], p[2], p[3], p[2], p[1], p[0]);
    return model_ == ColorModel::Gray ? PixelBytes{static_cast<uint8_t>(GrayOf(p[2], p[1], p[0]))} : p;
  }

  PixelBytes Blended(PixelBytes s, const uint8_t* b) const {
    // XOR with 255 is 255 - v, so inks blend as complements and are turned back: inks 200 and 100
    // under Multiply become 55 and 155, their product 33, and the result 222.
    const int flip = model_ == ColorModel::Cmyk ? 255 : 0;
    for (int k = 0; IsSeparable(mode_) && k < ComponentCount(model_); ++k)
      s[k] = static_cast<uint8_t>(flip ^ QxBlendSeparable(mode_, flip ^ b[k], flip ^ s[k]));
    // A single gray has no hue, so Hue leaves the backdrop, and the other non-separable modes take
    // the source.
    if (IsSeparable(mode_) || model_ == ColorModel::Gray)
      return mode_ == Hue ? PixelBytes{*b} : s;
    return flip ? QxBlendNonSeparableCmyk(mode_, s.data(), b) : QxBlendNonSeparable(mode_, s.data(), b);
  }

  // The share of the blended colour against the plain source. The formula uses the backdrop's
  // alpha; gray destinations, and masks under non-separable modes, take one colour or the other
  // entirely.
  double BlendStrength(double a, double back) const {
    if (model_ != ColorModel::Gray && !(source_.IsMask() && !IsSeparable(mode_)))
      return back;
    const bool edges_only = model_ == ColorModel::Gray && dest_.HasAlpha() && !source_.HasAlpha();
    if (edges_only && source_.GetBpp() <= 8)
      return a < 1;
    return back > 0 && !(edges_only && source_.IsCmyk() && a == 1);
  }

  // Both bitmaps must outlive the model, and dest_ must show the state before compositing.
  const CQX_DIBitmap& source_;
  const CQX_DIBitmap& dest_;
  const ColorModel model_;
  QxBlendMode mode_;
};

// Touches row 0 only, which is all that CheckPair's bitmaps have. The format tests sit in the loop
// condition, so CMYK and bitmaps of up to 8 bits per pixel pass through unchanged.
void SwapRedAndBlue(CQX_DIBitmap& bitmap) {
  for (int x = 0; bitmap.GetBpp() > 8 && !bitmap.IsCmyk() && x < bitmap.GetWidth(); ++x)
    std::swap(bitmap.GetWritablePixel(x, 0)[0], bitmap.GetWritablePixel(x, 0)[2]);
}

void CheckPair(QxPixelFormat from, QxPixelFormat to, QxBlendMode mode, bool clipped) {
  constexpr int kWidth = 60;
  // Thirteen is no multiple of eight, so a source with one bit per pixel starts in the middle of a
  // byte.
  constexpr int kSourceLeft = 13;
  constexpr uint32_t kMaskColor = MakeArgb(PixelModel::kMaskAlpha, 30, 140, 220);
  const auto source = RandomBitmap(kWidth + kSourceLeft, 1, from, 1, true);
  const auto before = RandomBitmap(kWidth, 1, to, 2);
  const auto coverage = RandomBitmap(kWidth, 1, QxFormat8bppMask, 3);
  CQX_ClipRegion clip(kWidth, 1);
  ASSERT_TRUE(!clipped || clip.IntersectMask(0, 0, *coverage));
  const auto composite = [&](CQX_DIBitmap& dest, bool red_first) {
    const CompositeOptions options{mode, &clip, red_first, {PixelModel::kMaskAlpha, IsCmykFormat(to)}};
    const BlitArea area{0, 0, kWidth, 1, kSourceLeft, 0};
    return source->IsMask() ? dest.CompositeMask(area, *source, kMaskColor, options)
                            : dest.CompositeBitmap(area, *source, options);
  };

  const auto result = before->Clone();
  const bool refused = BitsPerPixel(to) == 1 || (IsCmykFormat(to) && !source->IsCmyk() && !source->IsMask()) ||
                       (from == QxFormat1bppMask && to == QxFormatRgba);
  ASSERT_EQ(composite(*result, false), !refused);
  if (refused) {
    EXPECT_EQ(BytesOf(*result), BytesOf(*before));
    return;
  }
  const PixelModel model(*source, *before, mode);
  // Eight-bit CMYK stores inverted gray, which the model does not cover; a test below pins its
  // bytes. The wrapper is needed because a failed ASSERT leaves only the function it stands in.
  for (int x = 0; !(IsCmykFormat(to) && BitsPerPixel(to) == 8) && x < kWidth; ++x)
    ASSERT_NO_FATAL_FAILURE(
        model.Check(*result, x, x + kSourceLeft, kMaskColor, clipped ? *coverage->GetPixel(x, 0) : 255));

  const auto red_first = before->Clone();
  SwapRedAndBlue(*red_first);
  ASSERT_TRUE(composite(*red_first, true));
  SwapRedAndBlue(*red_first);
  EXPECT_EQ(ToPicture(*red_first, 4), ToPicture(*result, 4));
}

TEST(Composite, EveryFormatPairFollowsTheCompositingFormula) {
  for (const QxPixelFormat from : kAllFormats) {
    for (const QxPixelFormat to : kAllFormats) {
      // HardLight is not symmetric in its operands, so an exchanged source and backdrop would
      // show.
      for (const QxBlendMode mode : {Normal, HardLight, Hue, Luminosity}) {
        for (const bool clipped : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << std::hex << from << " onto " << to << " mode " << int(mode) << " clip " << clipped);
          ASSERT_NO_FATAL_FAILURE(CheckPair(from, to, mode, clipped));
        }
      }
    }
  }
}

TEST(Composite, TruncatesAndInvertsGrayOnEightBitCmyk) {
  const auto argb = RowBitmap(QxFormatArgb, {200, 100, 0, 128});
  // Blue under Multiply is 200 * 200 / 255 = 156. The backdrop's alpha of 128 mixes it with the
  // plain source: (200 * 127 + 156 * 128) / 255 = 177.9, stored as 177.
  ASSERT_TRUE(argb->CompositeRect(argb->GetRect(), 0xFF3264C8, {.blend = Multiply}));
  EXPECT_EQ(BytesOf(*argb), (Bytes{177, 69, 24, 255}));

  const auto mask = RowBitmap(QxFormat8bppMask, {0, 100});
  ASSERT_TRUE(mask->CompositeMask({0, 0, 2, 1}, *RowBitmap(QxFormat8bppMask, {100, 100}), kOpaqueBlack));
  // Coverages unite: 100 + 100 - 39 = 161, with 100 * 100 / 255 = 39.2 cut to 39.
  EXPECT_EQ(BytesOf(*mask), (Bytes{100, 161}));

  const auto ink = RowBitmap(QxFormat8bppCmyk, {7, 7});
  ASSERT_TRUE(ink->CompositeMask({0, 0, 1, 1}, *RowBitmap(QxFormat8bppMask, {255}), 0xFFFF0000));
  ASSERT_TRUE(ink->CompositeBitmap({1, 0, 1, 1}, *RowBitmap(QxFormatCmyk, {0, 0, 0, 0})));
  // Red has gray 76, stored inverted as 179. No ink at all is white, stored as 0.
  EXPECT_EQ(BytesOf(*ink), (Bytes{179, 0}));
}

TEST(Composite, ATransformActsLikeConvertingTheSourceFirst) {
  const ScopedEngine engine;
  for (const QxPixelFormat from : {QxFormatRgb, QxFormatRgb32, QxFormatArgb, QxFormatRgba, QxFormat8bppRgba}) {
    for (const QxPixelFormat to : {QxFormatRgb, QxFormatArgb, QxFormatRgba}) {
      for (const bool red_first : {false, true}) {
        const auto source = RandomBitmap(300, 2, from, 4, true);
        const auto direct = RandomBitmap(300, 2, to, 5);
        const auto expected = direct->Clone();
        // The reference converts first and composites without a transform; the other bitmap gets
        // the same transform as an option. The bytes must match exactly.
        const auto converted = source->CloneConvert(from, nullptr, engine.SwapRedAndBlue());
        ASSERT_TRUE(expected->CompositeBitmap({0, 0, 300, 2}, *converted, {Screen, nullptr, red_first}));
        ASSERT_TRUE(direct->CompositeBitmap({0, 0, 300, 2}, *source,
                                            {Screen, nullptr, red_first, {}, engine.SwapRedAndBlue()}));
        EXPECT_EQ(BytesOf(*direct), BytesOf(*expected)) << from << " " << to;
      }
    }
  }
}

TEST(Composite, InksBlendOnComplementsAndOnlyOntoTheirOwnKind) {
  const QxPixelFormat two_inks = MakePixelFormat(16, kFormatComponents);
  const auto source = RowBitmap(two_inks, {200, 0});
  // Under Multiply the second ink, 0 over 50, is 255 * 205 / 255 = 205 in complements and so stays
  // 50. Hue keeps the backdrop, as it does for gray.
  const std::pair<QxBlendMode, Bytes> cases[] = {{Normal, {200, 0}}, {Multiply, {222, 50}}, {Hue, {100, 50}}};
  for (const auto& [mode, expected] : cases) {
    const auto dest = RowBitmap(two_inks, {100, 50});
    ASSERT_TRUE(dest->CompositeBitmap({0, 0, 1, 1}, *source, {mode}));
    EXPECT_EQ(BytesOf(*dest), expected);
  }
  const auto transparent = RowBitmap(WithAlphaChannel(two_inks), {1, 1});
  ASSERT_TRUE(transparent->CompositeBitmap({0, 0, 1, 1}, *source));
  EXPECT_EQ(BytesOf(*transparent), (Bytes{200, 0, 255}));
  EXPECT_FALSE(source->CompositeBitmap({0, 0, 1, 1}, *transparent));
  EXPECT_FALSE(RowBitmap(QxFormatRgb, {0, 0, 0})->CompositeBitmap({0, 0, 1, 1}, *source));
}

TEST(Composite, RefusesWhatWouldGiveWrongPixels) {
  const auto source = RandomBitmap(4, 4, QxFormatRgb, 6);
  EXPECT_FALSE(RandomBitmap(4, 4, QxFormat8bppRgb, 7, true)->CompositeBitmap({0, 0, 4, 4}, *source));
  EXPECT_FALSE(source->Clone()->CompositeBitmap({0, 0, 4, 4}, DecodingSource(*source, 3)));
  EXPECT_FALSE(source->Clone()->CompositeMask({0, 0, 4, 4}, *source, kOpaqueBlack));
}

TEST(BitmapComposer, TurnsRowsIntoColumnsUnderClipAndAlpha) {
  const auto dest = CQX_DIBitmap::Make(3, 2, QxFormat8bppGray);
  const auto coverage = CQX_DIBitmap::Make(3, 2, QxFormat8bppMask);
  coverage->Clear(kOpaqueWhite);
  coverage->SetPixel(1, 0, 0x80000000);
  CQX_ClipRegion clip(3, 2);
  ASSERT_TRUE(clip.IntersectMask(0, 0, *coverage));

  CQX_BitmapComposer composer;
  // Row 0 becomes the right column and row 1 the left, each from the bottom up. Alpha 128 halves
  // 20 to 10 at the lower right; 80 at the top of column 1 meets the half clip as well and ends at
  // 20.
  composer.Compose(*dest, {{1, 0, 3, 2}, true, true, true}, 128, 0, {.clip = &clip});
  // The area from column 1 to 3 has room for two by two, so a width of 3 is refused.
  EXPECT_FALSE(composer.SetInfo(3, 2, QxFormat8bppGray, {}));
  ASSERT_TRUE(composer.SetInfo(2, 2, QxFormat8bppGray, {}));
  const uint8_t rows[2][2] = {{20, 40}, {60, 80}};
  ASSERT_TRUE(composer.ComposeScanline(0, rows[0], nullptr) && composer.ComposeScanline(1, rows[1], nullptr));
  EXPECT_FALSE(composer.ComposeScanline(2, rows[0], nullptr));
  EXPECT_EQ(BytesOf(*dest), (Bytes{0, 20, 20, 0, 30, 10}));
}

// Here the processor is the real one; simd_test.cpp simulates it.
TEST(RowCompositor, UsesVectorRowsWhereTheProcessorHasThem) {
  // The builtin promises only a nonzero int, so it is turned into a bool before the comparison.
  EXPECT_EQ(CQX_RowCompositor::UseVectorRows(), __builtin_cpu_supports("sse4.2") != 0);
}

}  // namespace
}  // namespace test
