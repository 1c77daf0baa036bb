/*
 * Checks the font faces that stand in for fonts a document does not embed, and the readers of
 * single font tables. Built-in and multiple master faces are measured against reference widths,
 * vertical metrics and style flags against worked cases. The table readers get small tables
 * written in hex, some with false counts or cut short, and must answer from the bytes present. The
 * last test follows the memory count of the engine's shared font cache as glyph caches are added,
 * trimmed and released.
 */
#include <sstream>

#include "content/font/encoding/predefined_encodings.h"
#include "content/font/face/builtin_faces.h"
#include "content/font/face/font_cache.h"
#include "content/font/face/gsub_table.h"
#include "content/font/face/name_table.h"
#include "tests/content/font/font_fixture.h"

namespace {

using FaceTest = FontTest;

// The widths of an Adobe Font Metrics file, by glyph name.
std::map<std::string, int, std::less<>> ReadWidths(const std::string& path) {
  std::map<std::string, int, std::less<>> widths;
  std::istringstream lines(test::ReadWholeFile(path));
  char name[64];
  int width = 0;
  for (std::string line; std::getline(lines, line);) {
    // The skipped character code does not count as a result, so a full line yields 2. The limit of
    // 63 leaves room for the terminating null in the name buffer.
    if (std::sscanf(line.c_str(), "C %*d ; WX %d ; N %63s", &width, name) == 2)
      widths[name] = width;
  }
  return widths;
}

// Ghostscript's stand-ins for the standard fonts are the source of truth.
TEST_F(FaceTest, BuiltinFontsHaveTheStandardWidths) {
  // The order of both lists must follow the standard font index, four styles to a family: index 5
  // gives family 1 and style 1, NimbusSans-Bold.
  const char* const families[] = {"NimbusMonoPS", "NimbusSans", "NimbusRoman"};
  const char* const styles[] = {"-Regular", "-Bold", "-BoldItalic", "-Italic"};
  for (int index = 0; index < kStandardFontCount; ++index) {
    const std::string peer = index < kSymbolFont    ? std::string(families[index / 4]) + styles[index % 4]
                             : index == kSymbolFont ? "StandardSymbolsPS"
                                                    : "D050000L";
    auto widths = ReadWidths("/usr/share/fonts/type1/urw-base35/" + peer + ".afm");
    if (font::StandardFamilyOf(index) == kHelveticaFont)
      widths["fraction"] = 167;  // Where the stand-in is not Helvetica.
    // The two symbol fonts are expected to keep their own encodings although the dictionary below
    // asks for PDFDocEncoding.
    const BaseEncoding encoding = index < kSymbolFont    ? BaseEncoding::PdfDoc
                                  : index == kSymbolFont ? BaseEncoding::Symbol
                                                         : BaseEncoding::ZapfDingbats;
    const VUZE_Font& font = *Load("/Encoding /PDFDocEncoding /BaseFont /" + std::string(QxGetStandardFontName(index)));
    for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
      if (const std::string name(PDF_EncodingGlyphName(encoding, code)); !name.empty()) {
        EXPECT_EQ(GlyphName(font, code), name) << peer;
        // at() throws when the metrics file lacks the glyph, so a missing name cannot pass as
        // width 0.
        EXPECT_EQ(font.GlyphAdvance(code), widths.at(name)) << peer << " " << name;
      }
    }
  }
  // The index just past the last built-in font must give an empty span.
  EXPECT_TRUE(QxGetBuiltinFontData(kBuiltinFontCount).empty());
}

TEST_F(FaceTest, MultipleMasterFontsReachTheirTargetWidths) {
  for (const uint32_t flags : {0u, font_flag::kSerif}) {
    CQX_FontFace face;
    ASSERT_TRUE(face.LoadMMSubst(flags, 700, 0));
    EXPECT_EQ(Utf8(face.GetPsName()), flags ? "TolvaSerifMM" : "TolvaSansMM");
    // The serif face gets four fifths of the requested weight: 700 * 4 / 5 = 560.
    EXPECT_EQ(face.GetSubstitute()->weight, flags ? 560 : 700);
    for (const char letter : std::string("iaHW")) {
      const uint32_t glyph = FT_Get_Char_Index(face.GetHandle(), letter);
      for (const int width : {556, 600, 667})
        EXPECT_EQ(font::LoadFittedGlyphMetrics(face, glyph, width)->advance, width) << letter;
    }
    const uint32_t capital = FT_Get_Char_Index(face.GetHandle(), 'H');
    EXPECT_EQ(face.GetGlyphWidth(capital), 722);
    // The calls differ only in the target width, so the box that reaches further right at 722
    // shows the heavier outline.
    EXPECT_GT(font::LoadFittedGlyphMetrics(face, capital, 722)->box.right,
              font::LoadFittedGlyphMetrics(face, capital, 0)->box.right)
        << "heavier";
  }
}

TEST_F(FaceTest, VerticalMetricsFollowTheLetters) {
  // With both letter heights given, 841 to 360 keeps the ratio of 700 to 300. With one of them
  // zero, about the same total height is split near 4 to 1, and with both zero the result is 800
  // and -200.
  const std::array<int, 4> cases[] = {
      {0, 0, 800, -200}, {700, -300, 841, -360}, {640, 0, 961, -241}, {0, -128, 961, -241}};
  for (const auto& [top, bottom, ascent, descent] : cases) {
    CQX_FontFace face;
    ASSERT_TRUE(face.LoadFromMemory(QxGetBuiltinFontData(kTimesFont)));
    EXPECT_TRUE(face.IsCFF() && !face.IsSfnt());
    face.AdjustVerticalMetrics(top, bottom);
    // The height must be exact when both letters are known; otherwise rounding may shift it by one
    // unit.
    EXPECT_NEAR(face.GetAscent(), ascent, top && bottom ? 0 : 1);
    EXPECT_NEAR(face.GetDescent(), descent, top && bottom ? 0 : 1);
  }
}

TEST_F(FaceTest, PanoseGuidesTheSubstituteOfACIDFont) {
  // Without Panose bytes, flags 4 gain 0x400000 and 2, while the rows with code page 932 or flag 1
  // do not gain the 2. Panose bytes can also remove a flag: 0x80002 loses its 2.
  const std::tuple<int, uint32_t, const char*, uint32_t> cases[] = {
      {0, 4, "", 0x400006},
      {932, 0x80000, "", 0x480000},
      {0, 0x80001, "", 0x480001},
      {0, 0x80002, "08 00 02 00 00 01 00", 0x80000},
      {0, 0x80000, "01 00 04 0B 00 09 00", 0x480003},
      {936, 2, "02 00 04 0B 00 01 00", 0x400000},
  };
  for (const auto& [code_page, flags, panose, expected] : cases) {
    CQX_FontFace face;
    face.SetPanose(CQX_ByteString(test::AsText(test::FromHex(panose))));
    EXPECT_EQ(face.AdjustCIDSubstFlags(flags, code_page), expected) << panose;
  }
}

TEST(GsubTable, ReadsBothFormatsAndSurvivesTruncation) {
  const std::vector<uint8_t> table = test::FromHex(
      "00010000 000A 000C 001E"             // The version and the three lists.
      "0000"                                // No script, so every vertical feature counts.
      "0001 76657274 0008"                  // "vert", with
      "0000 0003 0001 0002 0000"            // a lookup index beyond the list, ...
      "0001 0004"                           // One lookup
      "0001 0000 0002 000A 0018"            // of two subtables:
      "0001 0006 FFFD 0001 0002 0064 000A"  // glyphs 100 and 10 less 3;
      "0002 000C 0003 0014 0015 0016"       // and a list of three substitutes
      "0002 0001 000A 000D 0001");          // for the glyphs 10 to 13 from index 1 on.
  CQX_CTTGSUBTable gsub;
  ASSERT_TRUE(gsub.Load(table));
  // Glyph 10 is covered by both subtables and the first one wins, 10 - 3 = 7. Glyph 11 has index 2
  // and gets the third substitute; glyph 12 has index 3, past the end of the list.
  const std::pair<uint32_t, std::optional<uint32_t>> cases[] = {{100, 97}, {10, 7}, {11, 0x16}, {12, {}}, {9, {}}};
  for (const auto& [glyph, substitute] : cases)
    EXPECT_EQ(gsub.GetVerticalGlyph(glyph), substitute) << glyph;

  // Ten bytes hold the version and the three offsets, enough for loading. The coverage of glyph 11
  // ends the table, so losing even one byte must lose its substitute.
  for (size_t size = 0; size < table.size(); ++size) {
    CQX_CTTGSUBTable cut;
    EXPECT_EQ(cut.Load(std::vector(table.begin(), table.begin() + size)), size >= 10);
    EXPECT_FALSE(cut.GetVerticalGlyph(11));
  }
}

TEST(NameTable, ReadsOnlyWhatLiesInside) {
  // The header claims five records but has room for four before the strings at 0x36 = 6 + 4 * 12.
  // The third would end at 4 + 9 = 13 in six bytes of strings, so the PostScript name comes from
  // the fourth.
  const std::vector<uint8_t> table = test::FromHex(
      "0000 0005 0036"
      "0003 0001 0409 0001 0004 0000"  // "Ab" in UTF-16.
      "0001 0001 000B 0001 0002 0004"  // Shift-JIS.
      "0001 0000 0000 0006 0009 0004"  // Too long.
      "0001 0000 0000 0006 0001 0001"
      "00410062 82A0");
  EXPECT_EQ(QxReadTTName(table, NameId::PostScriptName), "A");
  EXPECT_EQ(QxReadTTNameList(table), (std::vector{Wide("Ab"), Wide("あ")}));
  // One record needs 6 + 12 = 18 bytes, so 17 hold none.
  EXPECT_TRUE(QxReadTTNameList(std::span(table).first(17)).empty());
}

TEST_F(FaceTest, GlyphCachesStayWhileShared) {
  CQX_FontCache& holder = *CQX_GraphicsEngine::Get()->GetFontCache();
  auto cache = std::make_shared<GlyphCache>();
  cache->bitmaps.push_back(CQX_DIBitmap::Make(100, 10, QxFormat8bppRgb));
  cache->scratch_bitmap = CQX_DIBitmap::Make(128, 10, QxFormat1bppMask);
  {
    CQX_FontFace face;
    ASSERT_TRUE(face.LoadFromMemory(QxGetBuiltinFontData(kTimesFont)));
    holder.SetFaceCache(face, cache);
    // A gentle trim must spare the entry because the test still holds the cache.
    holder.Trim(false);
    // The first bitmap counts 1000 bytes of pixels plus 1024, as much as 256 palette entries of
    // four bytes; the mask counts 16 bytes a row for 10 rows.
    EXPECT_EQ(holder.EstimatedBytes(), 2024u + 160);
    // A full trim drops the entry even while it is shared.
    holder.Trim(true);
    EXPECT_EQ(holder.EstimatedBytes(), 0u);
    // Gives up the test's own reference, so nothing may remain once the face is gone.
    holder.SetFaceCache(face, std::move(cache));
  }
  EXPECT_EQ(holder.EstimatedBytes(), 0u);
}

}  // namespace
