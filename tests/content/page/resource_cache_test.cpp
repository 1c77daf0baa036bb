/*
 * Checks what a document keeps for the objects its pages share, and the bounds it finds for
 * shading meshes. The tests build a small PDF in memory and ask the resource cache or the render
 * data for an object by its pointer; equal results on a second request show that the first was
 * kept. Objects listed as extras of a page are numbered from 5, which is why references start at
 * `5 0 R`.
 */
#include <gtest/gtest.h>

#include "content/page/color/icc_profile_record.h"
#include "content/page/pattern/pattern.h"
#include "content/resources/doc_render_data.h"
#include "content/resources/doc_resource_cache.h"
#include "tests/support/test_page.h"

namespace {

TEST(ResourceCache, KeepsWhatIsInUseAndDropsTheRest) {
  LibraryPdf pdf;
  VUZE_Dictionary* dict = pdf.Add("<</Type /Font /Subtype /Type1 /BaseFont /Courier>>")->GetDict();
  // Has to come before the plain call below: with `true` and nothing cached yet, the answer is
  // null instead of a new font.
  EXPECT_EQ(pdf.Cache().GetFont(dict, true), nullptr);
  ResourceRef<VUZE_Font> font = pdf.Cache().GetFont(dict);
  ASSERT_TRUE(font);
  EXPECT_EQ(pdf.Cache().GetFont(dict), font);
  pdf.Cache().Clear(false);
  EXPECT_EQ(pdf.Cache().FindFont(dict), font.get());
  // Letting go of the last outside reference evicts nothing by itself; the entry goes at the next
  // Clear.
  font.reset();
  EXPECT_TRUE(pdf.Cache().FindFont(dict));
  pdf.Cache().Clear(false);
  EXPECT_FALSE(pdf.Cache().FindFont(dict));
}

TEST(ResourceCache, ResolvesNamesAndDefaultSpaces) {
  LibraryPdf pdf;
  // DefaultRGB has three components, as DeviceRGB has, and replaces it. DefaultGray names a space
  // of four where grey has one, so grey stays as it is.
  const VUZE_Dictionary* resources =
      pdf.Add("<</ColorSpace <</DefaultRGB [/CalRGB <<>>] /DefaultGray /DeviceCMYK /Mine [/Lab <<>>]>> >>")->GetDict();
  const auto family = [&](const char* text) { return pdf.Cache().GetColorSpace(pdf.Add(text), resources)->family(); };
  EXPECT_EQ(family("/DeviceRGB"), ColorFamily::CalRGB);
  EXPECT_EQ(family("/DeviceGray"), ColorFamily::DeviceGray);
  EXPECT_EQ(family("/Mine"), ColorFamily::Lab);
  EXPECT_EQ(pdf.Cache().GetColorSpace(pdf.Add("/Mine")), nullptr);
}

TEST(ResourceCache, NeverKeysOnAnObjectThatMayBeFreed) {
  LibraryPdf pdf;
  // The caller owns this object, not the document. Once it is freed, another object may get its
  // address and would be answered with this Lab space.
  const std::unique_ptr<VUZE_Object> loose = pdf.Parse("[/Lab <<>>]");
  EXPECT_TRUE(pdf.Cache().GetColorSpace(loose.get()));
  EXPECT_FALSE(pdf.Cache().FindColorSpace(loose.get()));
}

// The alternate lies in the profile's dictionary, where an array has no lasting address to be kept by, and it names
// the profile's own space twice at every level.
TEST(ResourceCache, BoundsTheSpacesThatASpaceNests) {
  // With two references to object 5 at every level, n levels of unbounded nesting would mean 2^n
  // spaces.
  const std::string twice =
      "[/DeviceN [/a /b /c] [/ICCBased 5 0 R] 6 0 R <</Subtype /NChannel /Process "
      "<</ColorSpace [/ICCBased 5 0 R] /Components [/a /b /c]>> >>]";
  LibraryPdf pdf(PagePdf("", "",
                         {StreamObject("/N 3 /Alternate " + twice, "no profile"),
                          "<</FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1>>"}));
  const ColorSpaceRef space = pdf.Cache().GetColorSpace(pdf.Add("[/ICCBased 5 0 R]"));
  ASSERT_TRUE(space);
  EXPECT_EQ(space->family(), ColorFamily::ICCBased);
  EXPECT_TRUE(space->underlying_space());
}

TEST(ResourceCache, SharesProfilesWithEqualBytes) {
  // All but the name is blanks, so 3144 bytes with that name at offset 400 are enough to be taken
  // for stock sRGB; the third stream, one byte longer, is not.
  std::string srgb(3144, ' ');
  srgb.replace(400, 17, "sRGB IEC61966-2.1");
  LibraryPdf pdf(PagePdf("", "", {StreamObject("", srgb), StreamObject("", srgb), StreamObject("", srgb + " ")}));
  const auto profile = pdf.Cache().GetIccProfile(pdf.Stream(5), 3);
  EXPECT_TRUE(profile->is_stock_srgb());
  EXPECT_EQ(pdf.Cache().GetIccProfile(pdf.Stream(6), 3), profile);
  EXPECT_FALSE(pdf.Cache().GetIccProfile(pdf.Stream(7), 3)->is_stock_srgb());
}

TEST(RenderData, TabulatesTransferFunctions) {
  LibraryPdf pdf(PagePdf("", "", {"<</FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1>>"}));
  VUZE_DocRenderData& data = *pdf.Document().GetDocRenderData();
  const auto single = data.GetTransferFunc(pdf.Object(5));
  // The function is 1 - x, so entry 55 holds 255 - 55 = 200, and one function fills the fourth
  // table too.
  EXPECT_EQ(single->tables[3][55], 200);
  EXPECT_EQ(data.GetTransferFunc(pdf.Object(5)), single);
  const auto mixed = data.GetTransferFunc(pdf.Add("[/Identity 5 0 R /Identity /Identity]"));
  EXPECT_EQ(mixed->tables[0][55], 55);
  EXPECT_EQ(mixed->tables[1][55], 200);
  EXPECT_FALSE(mixed->is_identity);
  EXPECT_TRUE(data.GetTransferFunc(pdf.Add("[/Identity /Identity /Identity /Identity]"))->is_identity);
  // An array of three functions is refused, and so is a bare /Identity, though the name is
  // accepted within an array of four.
  EXPECT_FALSE(data.GetTransferFunc(pdf.Add("[5 0 R 5 0 R 5 0 R]")));
  EXPECT_FALSE(data.GetTransferFunc(pdf.Add("/Identity")));
}

TEST(Shading, MeasuresMeshes) {
  const std::string common = " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /ASCIIHexDecode /Decode ";
  const std::string bytewise = common + "[0 255 0 255 0 1] /BitsPerCoordinate 8 /BitsPerFlag 8";
  // 22 bytes, or eleven points at (17, 17). The first patch adds 1020 to make twelve; the second
  // drops 16 digits, which leaves seven, and adds 3005 to make eight.
  const std::string eleven_points(44, '1');
  const struct {
    std::string entries;
    std::string data;
    // In the order left, right, bottom, top: 0A14, 1E28 and 0B32 are (10, 20), (30, 40) and (11,
    // 50), which gives {10, 30, 20, 50}.
    CQX_RectF box;
  } cases[] = {
      {"/ShadingType 4" + bytewise, "00 0A14 FF 00 1E28 FF 00 0B32 FF", {10, 30, 20, 50}},
      {"/ShadingType 5" + common + "[1 3 1 3 0 1] /BitsPerCoordinate 32", "FFFFFFFF 00000000 FF", {3, 3, 1, 1}},
      // The second patch continues the first, so it has four points and two colours fewer.
      {"/ShadingType 6" + bytewise,
       "00 1020" + eleven_points + "FFFFFFFF 01" + eleven_points.substr(16) + "3005 FFFF",
       {16, 48, 5, 32}},
      {"/ShadingType 4" + common + "[0 1 0 1 0] /BitsPerCoordinate 8", "00 0A14 FF", {}},
      {"/ShadingType 4" + common + "[0 1 0 1 0 1] /BitsPerCoordinate 0", "00 0A14 FF", {}},
  };
  for (const auto& row : cases) {
    LibraryPdf pdf(PagePdf("", "", {StreamObject(row.entries, row.data + ">")}));
    VUZE_ShadingPattern shading(pdf.Document(), *pdf.Object(5), true);
    // The last two rows load as well; their short Decode array and zero coordinate width show only
    // as an empty box.
    ASSERT_TRUE(shading.Load());
    EXPECT_EQ(shading.GetMeshBBox({}), row.box) << row.entries;
  }
}

}  // namespace
