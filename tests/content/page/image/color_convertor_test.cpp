/*
 * Checks the conversion of sample rows and single colours between PDF colour spaces. The tests
 * write their spaces as PDF text, resolve them through the document's cache and compare the result
 * with known bytes or with what transicc prints. RGB rows come out blue first, while a single
 * converted colour keeps red first.
 */
#include "content/page/color/color_convertor.h"

#include <sstream>

#include "content/resources/doc_resource_cache.h"
#include "tests/content/page/image/image_fixture.h"

namespace test {
namespace {

constexpr char kRgbProfile[] = "/usr/share/color/icc/LStar-RGB.icc";
constexpr char kCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

class ColorConvertor : public testing::Test {
 protected:
  // The reference stays valid when the vector grows, because it names the space and not the
  // element that holds it.
  VUZE_ColorSpace& Space(std::string_view text) {
    return *spaces_.emplace_back(pdf_.Cache().GetColorSpace(pdf_.Add(text)));
  }

  // Nothing when the conversion fails.
  std::vector<uint8_t> Row(std::string_view from, std::string_view to, std::string_view hex, ImageRow row = {}) {
    const std::vector<uint8_t> samples = FromHex(hex);
    VUZE_ColorSpace &source = Space(from), &destination = Space(to);
    row.pixels = samples.size() / source.component_count();
    std::vector<uint8_t> result(row.pixels * destination.component_count());
    row.src = samples;
    row.dest = result;
    return convertor_.ConvertRow(source, destination, row) ? result : std::vector<uint8_t>();
  }

  // The three streams become objects 5, 6 and 7, which the tests name in their ICCBased spaces.
  LibraryPdf pdf_{PagePdf("", "",
                          {StreamObject("/N 3", ReadWholeFile(kRgbProfile)),
                           StreamObject("/N 4", ReadWholeFile(kCmykProfile)), StreamObject("/N 3", "no profile")})};
  std::vector<ColorSpaceRef> spaces_;
  VUZE_ColorConvertor convertor_;
};

TEST_F(ColorConvertor, RowsWithoutProfiles) {
  const char* indexed = "[/Indexed /DeviceRGB 1 <FF0000 102030>]";
  const char* red = "[/Separation /Red /DeviceRGB << /FunctionType 2 /Domain [0 1] /N 1 /C0 [1 1 1] /C1 [1 0 0] >>]";
  // An empty result means that the row must fail, as for index 2 in a table that ends at 1. Gray
  // weighs red by 0.3 and green by 0.59, so 0x64 (100) gives 30 and 59, and CMYK 64 00 00 10 gives
  // 255 - 30 - 16 = 209, or D1.
  const std::array<const char*, 4> cases[] = {
      {"/DeviceRGB", "/DeviceRGB", "102030", "302010"},
      {"/DeviceCMYK", "/DeviceCMYK", "10203040", "10203040"},
      {"/DeviceGray", "/DeviceRGB", "40", "404040"},
      {"/DeviceGray", "/DeviceCMYK", "40", "000000BF"},
      {"/DeviceRGB", "/DeviceGray", "640000 006400", "1E 3B"},
      {"/DeviceCMYK", "/DeviceGray", "64000010", "D1"},
      {"/DeviceRGB", "/DeviceCMYK", "FF0000", "00FFFF00"},
      {"[/ICCBased 7 0 R]", "/DeviceGray", "640000", "1E"},
      {"[/Separation /All]", "/DeviceCMYK", "66", "66666666"},
      {"[/Separation /None]", "/DeviceRGB", "66", ""},
      {red, "/DeviceRGB", "FF 00", "0000FF FFFFFF"},
      {indexed, "/DeviceRGB", "01 00", "302010 0000FF"},
      {indexed, "/DeviceRGB", "01 02", ""},
  };
  for (const auto& [from, to, samples, expected] : cases)
    EXPECT_EQ(Row(from, to, samples), FromHex(expected)) << from << " to " << to;

  ImageRow row;
  // With these flags black is simply added to the inks: for 10 20 30 40 red is 255 - 16 - 64 =
  // 175, or AF.
  row.is_mask = row.bgr_source = true;
  EXPECT_EQ(Row("/DeviceCMYK", "/DeviceRGB", "000000FF 10203040", row), FromHex("000000 8F9FAF"));
  EXPECT_EQ(Row("/DeviceRGB", "/DeviceGray", "000064", row), FromHex("1E"));
  // From PDF 2.0 on, an index past the end takes the last entry instead of failing.
  pdf_.Document().RaiseFileVersion(kPdfVersion20);
  EXPECT_EQ(Row(indexed, "/DeviceRGB", "02"), FromHex("302010"));
}

TEST_F(ColorConvertor, ProfilesAgreeWithTransicc) {
  std::istringstream printed(
      ToolOutput({"transicc", "-n", "-t0", "-i", kCmykProfile, "-o", kRgbProfile}, "20 40 80 0\n"));
  const std::vector<uint8_t> bgr = Row("[/ICCBased 6 0 R]", "[/ICCBased 5 0 R]", "3366CC00");
  // Right only while the Row call above is the first one, since it stores the source and then the
  // destination.
  VUZE_ColorSpace &source = *spaces_[0], &destination = *spaces_[1];
  const auto rgb =
      convertor_.ConvertColor(source, destination, std::array{0.2f, 0.4f, 0.8f, 0.f}, ColorIntent::Perceptual);
  for (size_t i = 0; i < 3; ++i) {
    // Stays -9 if the output runs out, which is too far from any sample to pass.
    float expected = -9;
    printed >> expected;
    EXPECT_NEAR(bgr.at(2 - i), expected, 2);
    EXPECT_NEAR(rgb.value()[i] * 255, expected, 2);
  }
  const IccTransform* transform = convertor_.GetTransform(source, destination, ColorIntent::Perceptual);
  EXPECT_TRUE(transform && transform == convertor_.GetTransform(source, destination, ColorIntent::Perceptual));

  // The profile's tone curve is L*, whose middle is a luminance of 18.6 %.
  EXPECT_NEAR(Row("[/ICCBased 5 0 R]", "/DeviceGray", "808080").at(0), 47, 1);
  // Without a /Gamma the space is linear, so the sample is the luminance itself: 0.186 * 255 is
  // about 47.
  const char* linear = "[/CalRGB << /WhitePoint [0.9642 1 0.8249] >>]";
  EXPECT_NEAR(Row("[/ICCBased 5 0 R]", linear, "808080").at(1), 47, 1);
  EXPECT_GE(Row("[/Lab << /WhitePoint [0.9642 1 0.8249] >>]", "[/ICCBased 5 0 R]", "FF8080").at(1), 250);
}

}  // namespace
}  // namespace test
