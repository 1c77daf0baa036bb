/*
 * Checks the conversion of CMYK to RGB against fixed colours, and the ICC module against the
 * transicc tool. The ICC tests get the expected numbers from Transicc and the module's own from
 * Translate, for floats, or TranslateRow, for a pixel of bytes. ExpectNear brings the two to one
 * scale and compares them. Rows to sRGB come out blue first and floats red first, which is why
 * many expectations are reversed for rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>

#include "color/cmyk.h"
#include "color/lcms_icc_module.h"
#include "core/io/memory_stream.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

using namespace test;
using Rgb = std::array<uint8_t, 3>;
using Kind = CCodec_IccProfileDesc::Kind;

// The number of this intent in ICC, and the same one that Transicc passes as -t1; the two have to
// agree for the results to match.
constexpr uint32_t kRelativeColorimetric = 1;

Rgb FromCmyk(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  Rgb rgb;
  QxCmykToRgb(c, m, y, k, rgb[0], rgb[1], rgb[2]);
  return rgb;
}

TEST(Cmyk, InterpolatesFromTheNearestGridPoint) {
  EXPECT_EQ(FromCmyk(0, 0, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(FromCmyk(128, 128, 128, 128), (Rgb{83, 74, 72}));
  EXPECT_EQ(FromCmyk(16, 0, 0, 0), (Rgb{237, 248, 254}));
  EXPECT_EQ(FromCmyk(15, 0, 0, 0), (Rgb{238, 248, 254}));
  // Full black ink alone is a dark gray, and only with the other inks does it reach 0.
  EXPECT_EQ(FromCmyk(0, 0, 0, 255), (Rgb{36, 32, 33}));
  EXPECT_EQ(FromCmyk(255, 255, 255, 255), (Rgb{0, 0, 0}));
}

TEST(Cmyk, NeverJumpsAndDarkensWithBlack) {
  // Steps of 15 reach both ends, since 255 is 17 x 15. Magenta alone moves one step at a time, so
  // a difference is the jump between neighbours.
  for (int c = 0; c < 256; c += 15) {
    for (int y = 0; y < 256; y += 15) {
      for (int m = 1; m < 256; ++m) {
        const Rgb before = FromCmyk(c, m - 1, y, 15), after = FromCmyk(c, m, y, 15);
        for (int i = 0; i < 3; ++i)
          ASSERT_LT(std::abs(before[i] - after[i]), 64) << c << " " << m << " " << y;
      }
    }
  }
  // Only green is compared, and it may stay level from one step to the next but never rise.
  for (int k = 1; k < 256; ++k)
    ASSERT_LE(FromCmyk(0, 0, 0, k)[1], FromCmyk(0, 0, 0, k - 1)[1]);
}

TEST(Cmyk, FloatsAreClamped) {
  float r, g, b;
  QxCmykToRgbF(1, 1.01f, 1e30f, 2, r, g, b);
  EXPECT_EQ((CieColor{r, g, b}), (CieColor{0, 0, 0}));
  // NaN has to count as no ink, like the values below 0. It compares false with every bound, so a
  // plain clamp would let it through into the result.
  QxCmykToRgbF(0, -0.01f, -1e30f, NAN, r, g, b);
  EXPECT_EQ((CieColor{r, g, b}), (CieColor{1, 1, 1}));
}

class Icc : public testing::Test {
 protected:
  static std::string ProfilePath(const std::string& name) { return "/usr/share/color/icc/" + name; }

  // The components are in transicc's units: 0 to 255, percentages for CMYK, and those of Lab.
  static std::vector<float> Transicc(const std::string& from, const std::string& to, const std::string& input) {
    std::istringstream output(ToolOutput({"transicc", "-n", "-t1", "-i" + from, "-o" + to}, input + "\n"));
    return {std::istream_iterator<float>(output), {}};
  }

  // Only the actual values are scaled: by 255 for floats of RGB, by 100 for inks and by 1 for
  // bytes. The tolerance applies after scaling, so the default allows for rounding to whole steps.
  // A wrong size ends this helper but not the test that called it.
  static void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, float scale,
                         float tolerance = 1.5f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
      EXPECT_NEAR(actual[i] * scale, expected[i], tolerance) << i;
  }

  // The result starts at -1, so an output that was never written cannot pass for a colour.
  std::vector<float> Translate(const IccTransformPtr& transform, const std::vector<float>& color, size_t outputs = 3) {
    std::vector<float> result(outputs, -1);
    icc.TranslateColor(transform.get(), color, result);
    return result;
  }

  // Translates a single pixel. The result starts at 7, and tests look for that 7 to see that a row
  // was refused and left alone.
  std::vector<float> TranslateRow(const IccTransformPtr& transform, const std::vector<uint8_t>& pixel,
                                  size_t outputs = 3) {
    std::vector<uint8_t> result(outputs, 7);
    icc.TranslateScanline(transform.get(), result.data(), pixel.data(), 1);
    return {result.begin(), result.end()};
  }

  CCodec_IccModule icc;
  const std::string wide_path = ProfilePath("compatibleWithAdobeRGB1998.icc");
  const std::string wide = ReadWholeFile(wide_path);
  // Refers to the bytes of wide, so it must be declared after it: members are initialised in the
  // order of their declaration.
  const CCodec_IccProfileDesc wide_end = {IccColorSpace::Rgb, Kind::Bytes, 0, AsBytes(wide), 1, 3};
  const CCodec_IccProfileDesc srgb_end = {IccColorSpace::Rgb, Kind::BuiltIn, kIccSwapComponents, {}, 1, 3};
};

TEST_F(Icc, RgbMatchesTransicc) {
  const std::vector<float> rgb = Transicc(wide_path, "*sRGB", "102 153 204");
  const std::vector<float> bgr(rgb.rbegin(), rgb.rend());
  for (const uint32_t sample_size : {1, 2}) {
    const auto transform = icc.CreateTransformToSRGB(AsBytes(wide), 3, sample_size, kRelativeColorimetric, 0);
    ExpectNear(Translate(transform, {0.4f, 0.6f, 0.8f}), rgb, 255);
    // With a sample size of 2 the row is left untouched, while floats are translated with either
    // size.
    ExpectNear(TranslateRow(transform, {102, 153, 204}), sample_size == 1 ? bgr : std::vector<float>{7, 7, 7}, 1);
  }
  // The flag turns the input round as well: the same colour now goes in as blue, green, red, and
  // the output order does not change.
  const auto swapped = icc.CreateTransformToSRGB(AsBytes(wide), 3, 1, kRelativeColorimetric, kIccSwapComponents);
  ExpectNear(TranslateRow(swapped, {204, 153, 102}), bgr, 1);
  const auto shared = icc.CreateSharedTransform(wide_end, srgb_end, kRelativeColorimetric, 0);
  ExpectNear(Translate(shared, {0.4f, 0.6f, 0.8f}), rgb, 255);
}

TEST_F(Icc, GrayLabAndCmykMatchTransicc) {
  const ScratchFolder folder;
  const HeapBytes gray = *icc.GetGrayProfileBytes(1.8f);
  ExpectNear(Translate(icc.CreateTransformToSRGB(gray, 1, 1, kRelativeColorimetric, 0), {0.4f}),
             Transicc(folder.Write("gray.icc", AsText(gray)), "*sRGB", "102"), 255);

  const std::string lab_path = ProfilePath("LCMSLABI.ICM");
  // The profile's bytes are a temporary that is gone after this statement, so the transform must
  // not need them later.
  const auto from_lab = icc.CreateTransformToSRGB(AsBytes(ReadWholeFile(lab_path)), 3, 1, kRelativeColorimetric, 0);
  const std::vector<float> rgb = Transicc(lab_path, "*sRGB", "60 20 -30");
  ExpectNear(Translate(from_lab, {60, 20, -30}), rgb, 255);
  // The same colour in bytes: L is 60 x 255 / 100 = 153, and a and b are offset by 128, so 20
  // becomes 148 and -30 becomes 98.
  ExpectNear(TranslateRow(from_lab, {153, 148, 98}), {rgb.rbegin(), rgb.rend()}, 1);

  const std::string press_path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
  const std::string press = ReadWholeFile(press_path);
  ExpectNear(Translate(icc.CreateTransformToSRGB(AsBytes(press), 4, 1, kRelativeColorimetric, 0), {.2f, .4f, .6f, 0}),
             Transicc(press_path, "*sRGB", "20 40 60 0"), 255);
  const auto to_press = icc.CreateTransform(AsBytes(wide), 3, 1, AsBytes(press), kRelativeColorimetric, 0, 0);
  // Four outputs for four inks, scaled to the percentages that transicc prints.
  ExpectNear(Translate(to_press, {0.6f, 0.4f, 0.4f}, 4), Transicc(wide_path, press_path, "153 102 102"), 100);
}

TEST_F(Icc, XyzRowsAreTakenOnlyAsFloats) {
  const auto transform = icc.CreateSharedTransform({IccColorSpace::Xyz, Kind::BuiltIn}, srgb_end, 1, 0);
  ExpectNear(TranslateRow(transform, {1, 2, 3}), {7, 7, 7}, 1, 0);
  const CieColor gray = icc.LabToXYZ({50, 0, 0}, nullptr);
  Rgb row{};
  // Asks for two pixels where both buffers hold one, so nothing may be written.
  icc.TranslateSamples(transform.get(), std::as_writable_bytes(std::span(row)), std::as_bytes(std::span(gray)), 2);
  EXPECT_EQ(row, Rgb{});
  icc.TranslateSamples(transform.get(), std::as_writable_bytes(std::span(row)), std::as_bytes(std::span(gray)), 1);
  EXPECT_EQ(row, (Rgb{119, 119, 119}));
}

TEST_F(Icc, RefusesProfilesThatDoNotFit) {
  const HeapBytes gray = *icc.GetGrayProfileBytes(2.2f);
  EXPECT_EQ(icc.GetColorSpaceCodeFromFile(QxCreateMemoryReader(gray).get()), IccColorSpace::Gray);
  // An ICC header alone takes 128 bytes.
  EXPECT_EQ(icc.GetProfileColorSpaceCode(AsBytes(wide).first(100)), IccColorSpace::Unknown);
  EXPECT_TRUE(icc.CreateTransformToSRGB(gray, 2, 1, 0, 0));
  EXPECT_FALSE(icc.CreateTransformToSRGB(gray, 3, 1, 0, 0));
  EXPECT_FALSE(icc.CreateTransformToSRGB(gray, 1, /*sample_size=*/0, 0, 0));
  EXPECT_FALSE(icc.CreateTransform(gray, 1, 1, AsBytes(wide), 0, 0, 0));
  // This and the next line differ only in the last number, the count of components, which has to
  // fit the gray profile.
  EXPECT_FALSE(icc.CreateSharedTransform({IccColorSpace::Gray, Kind::Bytes, 0, gray, 1, 3}, srgb_end, 0, 0));
  EXPECT_TRUE(icc.CreateSharedTransform({IccColorSpace::Gray, Kind::Bytes, 0, gray, 1, 1}, srgb_end, 0, 0));
  EXPECT_FALSE(icc.CreateSharedTransform({}, srgb_end, 0, 0));

  // A colour space that no signature can be.
  std::string nameless(AsText(gray));
  // Bytes 16 to 19 of an ICC header are the signature of the colour space. The length is given
  // because the text contains zeros and would otherwise end after its first byte.
  nameless.replace(16, 4, "\x80\0\0\0", 4);
  EXPECT_EQ(icc.GetProfileColorSpaceCode(AsBytes(nameless)), IccColorSpace::Unknown);
  EXPECT_FALSE(icc.CreateTransformToSRGB(AsBytes(nameless), 1, 1, 0, 0));
}

TEST_F(Icc, SharedTransformsLiveUntilTheirLastUse) {
  IccTransformPtr first = icc.CreateSharedTransform(wide_end, srgb_end, 0, 0);
  const IccTransformPtr second = icc.CreateSharedTransform(wide_end, srgb_end, 0, 0);
  EXPECT_EQ(first, second);
  // Another intent, or a proofing as below, makes another transform, even for the same two ends.
  EXPECT_NE(first, icc.CreateSharedTransform(wide_end, srgb_end, 1, 0));
  const IccProofing proofing = {srgb_end};
  EXPECT_NE(first, icc.CreateSharedTransform(wide_end, srgb_end, 0, 0, &proofing));
  // The second pointer must keep the transform alive by itself.
  first.reset();
  ExpectNear(Translate(second, {1, 1, 1}), {1, 1, 1}, 1, 0);
}

TEST_F(Icc, TheSameProfileOnlyReordersComponents) {
  CCodec_IccProfileDesc swapped = wide_end;
  swapped.flags = kIccSwapComponents;
  const auto plain = icc.CreateSharedTransform(wide_end, wide_end, 0, 0);
  const auto swapping = icc.CreateSharedTransform(wide_end, swapped, 0, 0);
  ExpectNear(TranslateRow(plain, {1, 2, 3}), {1, 2, 3}, 1, 0);
  ExpectNear(TranslateRow(swapping, {1, 2, 3}), {3, 2, 1}, 1, 0);
  // Floats behave the opposite way to rows: they are reversed when the flags of both ends agree
  // and keep their order when one end swaps.
  ExpectNear(Translate(plain, {.1f, .2f, .3f}), {.3f, .2f, .1f}, 1, 0);
  ExpectNear(Translate(swapping, {.1f, .2f, .3f}), {.1f, .2f, .3f}, 1, 0);
}

TEST_F(Icc, AdaptationTakesWhiteToWhite) {
  const CieColor d65 = {0.9505f, 1, 1.089f}, d50 = {0.9642f, 1, 0.8249f};
  const CieColor adapted = *icc.AdaptToIlluminant(d65, d65, d50);
  ExpectNear({adapted.begin(), adapted.end()}, {d50.begin(), d50.end()}, 1, 1e-5f);
  // A white of zero is refused, as no scaling takes it to another white.
  EXPECT_FALSE(icc.AdaptToIlluminant(d65, {0, 0, 0}, d50));
}

TEST_F(Icc, DefaultProfilesComeFromTheFolder) {
  icc.SetProfileFolder(QX_WIDE("/usr/share/color/icc"));
  for (const IccProfileFile kind : {IccProfileFile::Rgb, IccProfileFile::Cmyk, IccProfileFile::Gray}) {
    // Checked before each file is set, so it must still be false with one or two of the three in
    // place.
    EXPECT_FALSE(icc.HasProfileFiles());
    icc.SetProfileFile(kind, QX_WIDE("compatibleWithAdobeRGB1998.icc"));
    EXPECT_EQ(AsText(icc.GetProfileFileData(kind)), wide);
  }
  EXPECT_TRUE(icc.HasProfileFiles());
  // A file that cannot be found must clear the data of its kind, not leave the profile loaded
  // before.
  icc.SetProfileFile(IccProfileFile::Gray, QX_WIDE("absent.icc"));
  EXPECT_TRUE(icc.GetProfileFileData(IccProfileFile::Gray).empty());
  EXPECT_TRUE(icc.GetProfileFileData(IccProfileFile{3}).empty());
}

}  // namespace
