/*
 * Loads colour spaces from PDF text through a document's cache and checks the RGB or CMYK they
 * convert to, against fixed numbers, a second way through the library, or the transicc tool.
 * Objects given to PagePdf are numbered from 5 in order, which references such as 5 0 R rely on.
 * Image rows hold blue, green, red, so they are reordered before each comparison.
 */
#include <gmock/gmock.h>

#include <random>
#include <sstream>

#include "content/page/color/color_value.h"
#include "content/resources/doc_resource_cache.h"
#include "tests/support/files.h"
#include "tests/support/test_page.h"
#include "tests/support/tool.h"

namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

// A straight line from white at 0 to red at 1: tint 0.8 gives 1, 0.2, 0.2, or 255, 51, 51.
constexpr const char* kRedTint = "<</FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1>>";
constexpr const char* kD65 = "/WhitePoint [0.9504 1 1.0889]";

// Empty when the colour has no RGB value.
Ints RgbOf(const ColorSpaceRef& space, const Floats& components) {
  VUZE_ColorValue color;
  color.SetColorSpace(space);
  color.SetComponents(components);
  const std::optional<Rgb255> rgb = color.ToRGB255();
  return rgb ? Ints{rgb->r, rgb->g, rgb->b} : Ints{};
}

// Pointwise passes one pair at a time and also demands equal lengths, so an empty expectation is
// met only by a colour without an RGB value.
MATCHER_P(IsWithin, tolerance, "") {
  return std::abs(std::get<0>(arg) - std::get<1>(arg)) <= tolerance;
}

TEST(ColorSpace, ConvertsEachFamilyToRgb) {
  const std::string srgb_matrix = "/Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505]";
  // With this, tints are matched by name, not position: /B = 1 and /R = 0.2 give 51, 0, 255, green
  // being 0 as no colorant is called /G.
  const std::string process = "<</Subtype /NChannel /Process <</ColorSpace /DeviceRGB /Components [/R /G /B]>> >>";
  // DeviceRGB clips, so 2, 0.2, -1 becomes 255, 51, 0. An Indexed value loses its fraction, so 1.9
  // reads entry 1; a negative one, or an entry cut short by the table's end, gives no colour.
  const struct {
    std::string space;
    Floats components;
    Ints rgb;
  } cases[] = {
      {"/G", {0.5f}, {128, 128, 128}},
      {"[/DeviceRGB]", {2, 0.2f, -1}, {255, 51, 0}},
      {"/DeviceCMYK", {0, 0, 0, 0}, {255, 255, 255}},
      {std::string("[/CalGray <</Gamma 2.2 ") + kD65 + ">>]", {0.5f}, {128, 128, 128}},
      // White stays white under any white point.
      {"[/CalGray <</WhitePoint [0.9642 1 0.8249]>>]", {1}, {255, 255, 255}},
      {"[/CalRGB <<" + srgb_matrix + kD65 + ">>]", {1, 0.2140f, 0}, {255, 127, 0}},
      {"[/Lab <<>>]", {100, 0, 0}, {255, 255, 255}},
      {"[/Lab <</Range [-128 127 -128 127]>>]", {53.6f, 36.3f, 45.4f}, {201, 99, 50}},
      {"[/I /RGB 1 <000000 102030>]", {1.9f}, {16, 32, 48}},
      {"[/Indexed /RGB 1 <000000 1020>]", {1}, {}},
      {"[/Indexed /RGB 1 <000000 102030>]", {-1}, {}},
      {std::string("[/Separation /Red /DeviceRGB ") + kRedTint + "]", {0.8f}, {255, 51, 51}},
      {"[/Separation /All /DeviceRGB null]", {0.2f}, {204, 204, 204}},
      {"[/Separation /None /DeviceRGB null]", {1}, {}},
      {std::string("[/Separation /Red null ") + kRedTint + "]", {1}, {}},
      {"[/DeviceN [/A /B /C /D /E] /DeviceRGB 5 0 R]", {1, 0, 0.2f, 1, 1}, {255, 0, 51}},
      {"[/DeviceN [/B /R /C /D /E] /DeviceRGB 5 0 R " + process + "]", {1, 0.2f, 1, 1, 1}, {51, 0, 255}},
      {"[/ICCBased 6 0 R]", {0.2f}, {255, 204, 204}},
  };
  // Object 5 drops the last two of five tints and leaves three as RGB. Object 6 holds no usable
  // profile, so the Alternate supplies the colour: tint 0.2 gives 255, 204, 204.
  LibraryPdf pdf(PagePdf(
      "", "",
      {StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{pop pop}"),
       StreamObject(std::string("/N 1 /Alternate [/Separation /Red /DeviceRGB ") + kRedTint + "]", "no profile")}));
  for (const auto& row : cases) {
    const ColorSpaceRef space = pdf.Cache().GetColorSpace(pdf.Add(row.space));
    ASSERT_TRUE(space) << row.space;
    EXPECT_THAT(RgbOf(space, row.components), testing::Pointwise(IsWithin(1), row.rgb)) << row.space;
  }
}

TEST(ColorSpace, IndexedRoundsFromVersionTwoOn) {
  LibraryPdf pdf;
  const ColorSpaceRef space = pdf.Cache().GetColorSpace(pdf.Add("[/Indexed /G 3 <00102030>]"));
  EXPECT_EQ(RgbOf(space, {2.6f}), (Ints{32, 32, 32}));
  // The space is already loaded, so the version must be consulted at conversion. 2.6 moves from
  // entry 2 (0x20 = 32) to entry 3 (0x30 = 48), and -1 gives entry 0.
  pdf.Document().RaiseFileVersion(kPdfVersion20);
  EXPECT_EQ(RgbOf(space, {2.6f}), (Ints{48, 48, 48}));
  EXPECT_EQ(RgbOf(space, {-1}), (Ints{0, 0, 0}));
}

TEST(ColorSpace, RefusesMalformedAndCircularSpaces) {
  // Object 5 is the space asked for. The /DeviceCMYK row fails because its tint function gives
  // three values where four are needed.
  const std::vector<std::vector<std::string>> cases = {
      {"[/Indexed 6 0 R 0 (a)]", "[/Indexed 5 0 R 0 (a)]"},
      {"[5 0 R]"},
      {"[/Pattern [/Pattern /DeviceRGB]]"},
      {"[/ICCBased 6 0 R]", StreamObject("/N 2", "")},
      {"[/Indexed /DeviceRGB -1 (abc)]"},
      {std::string("[/DeviceN [/A] null ") + kRedTint + "]"},
      {std::string("[/DeviceN [/A] /DeviceCMYK ") + kRedTint + "]"},
      {"[/CalRGB 1]"},
  };
  for (const auto& objects : cases) {
    LibraryPdf pdf(PagePdf("", "", objects));
    EXPECT_EQ(pdf.Cache().GetColorSpace(pdf.Object(5)), nullptr) << objects[0];
  }
}

TEST(ColorSpace, BoundsAChainThatIsLoadedLinkByLink) {
  LibraryPdf pdf;
  VUZE_Object* link = pdf.Add("/DeviceGray");
  int length = 0;
  // Each link is loaded before the next refers to it, so the limit must count bases loaded by
  // earlier calls too. The 1000 only ends the loop if no limit applies.
  for (; length < 1000 && pdf.Cache().GetColorSpace(link); ++length)
    link = pdf.Add("[/Indexed " + std::to_string(link->GetObjNum()) + " 0 R 0 <00>]");
  EXPECT_GT(length, 4);
  EXPECT_LT(length, 100);
}

TEST(ColorSpace, RowsAgreeWithSingleColors) {
  LibraryPdf pdf;
  const std::vector<uint8_t> samples = {0, 0, 0, 0, 0, 0, 1, 200, 90, 255, 255, 255};
  for (const std::string& text :
       std::vector<std::string>{"/G", "/RGB", "/CMYK", "[/Lab <<>>]", "[/I /RGB 1 <010203 102030>]",
                                std::string("[/Separation /Red /DeviceRGB ") + kRedTint + "]"}) {
    const ColorSpaceRef space = pdf.Cache().GetColorSpace(pdf.Add(text));
    const size_t count = space->component_count();
    const size_t pixels = samples.size() / count;
    std::vector<uint8_t> row(pixels * 3);
    space->ConvertImageRow({row, samples, pixels});
    for (size_t i = 0; i < pixels; ++i) {
      Floats values(count);
      space->SamplesToComponents(std::span(samples).subspan(i * count, count), values);
      Ints expected = RgbOf(space, values);
      // A colour without an RGB value comes back empty; padding it with zeros requires the row to
      // be black there.
      expected.resize(3);
      EXPECT_THAT((Ints{row[i * 3 + 2], row[i * 3 + 1], row[i * 3]}), testing::Pointwise(IsWithin(1), expected))
          << text;
    }
  }
}

TEST(ColorSpace, CmykConversionsWithoutProfiles) {
  LibraryPdf pdf;
  const auto cmyk_of = [&](const std::string& space, const Floats& values) {
    return pdf.Cache().GetColorSpace(pdf.Add(space))->ToCMYKWithFallback(values, ColorIntent::Perceptual);
  };
  // Black is 1 - 0.5 = 0.5 and the rest is scaled by 1 - black: magenta is (0.5 - 0.25) / 0.5 =
  // 0.5. For pure black that divisor is 0, and the other inks must be 0.
  EXPECT_EQ(cmyk_of("/RGB", {0.5f, 0.25f, 0.5f}), (CmykColor{0, 0.5f, 0, 0.5f}));
  EXPECT_EQ(cmyk_of("[/Lab <<>>]", {0, 0, 0}), (CmykColor{0, 0, 0, 1}));
  EXPECT_EQ(cmyk_of("[/Separation /All /G null]", {0.25f}), (CmykColor{0.25f, 0.25f, 0.25f, 0.25f}));

  const ColorSpaceRef indexed = pdf.Cache().GetColorSpace(pdf.Add("[/Indexed /CMYK 0 <33000033>]"));
  const Ints by_table = RgbOf(indexed, {0});
  // The setting must reach the base of the Indexed space. The entry is cyan 0.2 and black 0.2, so
  // red is 255 * (1 - 0.4) = 153 and the others 255 * 0.8 = 204.
  indexed->SetStandardConversion(true);
  EXPECT_EQ(RgbOf(indexed, {0}), (Ints{153, 204, 204}));
  indexed->SetStandardConversion(false);
  EXPECT_EQ(RgbOf(indexed, {0}), by_table);
}

// Red, green and blue of each pixel, by Little CMS's own tool.
Ints TranslateWithTransicc(const std::string& profile, const std::vector<uint8_t>& samples, size_t components) {
  // One number per line; ink goes in as a percentage, so 255 / 2.55 = 100, while other samples
  // stay at 0 to 255.
  std::string input;
  for (size_t i = 0; i < samples.size(); ++i)
    input += std::to_string(components == 4 ? samples[i] / 2.55 : samples[i]) + "\n";
  std::istringstream printed(test::ToolOutput({"transicc", "-n", "-t1", "-i", profile, "-o", "*sRGB"}, input));
  Ints rgb;
  for (double value; printed >> value;)
    rgb.push_back(std::clamp(static_cast<int>(value + 0.5), 0, 255));
  return rgb;
}

TEST(ColorSpace, IccRowsAgreeWithTransicc) {
  const std::pair<std::string, size_t> profiles[] = {{"/usr/share/color/icc/Gray-CIE_L.icc", 1},
                                                     {"/usr/share/color/icc/LStar-RGB.icc", 3},
                                                     {"/usr/share/color/icc/ghostscript/default_cmyk.icc", 4}};
  constexpr size_t kPixels = 60;
  std::minstd_rand random;
  for (const auto& [path, components] : profiles) {
    LibraryPdf pdf(PagePdf(
        "", "", {"[/ICCBased 6 0 R]", StreamObject("/N " + std::to_string(components), test::ReadWholeFile(path))}));
    // The first pixel stays at 255 throughout, so one extreme colour is tested too; the
    // generator's default seed repeats the same samples on every run.
    std::vector<uint8_t> samples(kPixels * components, 255);
    // Away from the edge of the gamut, where clipping bends the curve between the points of any table.
    std::generate(samples.begin() + components, samples.end(), [&] { return 100 + random() % 60; });
    const Ints expected = TranslateWithTransicc(path, samples, components);
    const ColorSpaceRef space = pdf.Cache().GetColorSpace(pdf.Object(5));
    // The larger image goes through the lookup grid.
    for (const int height : {1, 10000}) {
      std::vector<uint8_t> row(kPixels * 3);
      // The same 60 pixels are converted both times; only the stated image height differs, so both
      // ways must agree with the tool.
      space->ConvertImageRow({row, samples, kPixels, kPixels, height});
      QxReverseRGBRow(row, row, kPixels);
      EXPECT_THAT(Ints(row.begin(), row.end()), testing::Pointwise(IsWithin(components == 4 ? 3 : 2), expected))
          << path << " at height " << height;
    }
    Floats values(components);
    space->SamplesToComponents(std::span(samples).last(components), values);
    EXPECT_THAT(RgbOf(space, values), testing::Pointwise(IsWithin(3), Ints(expected.end() - 3, expected.end())))
        << path;
  }
}

}  // namespace
