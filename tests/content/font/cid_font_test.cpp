#include "content/font/cid_font.h"

#include "tests/content/font/font_fixture.h"

namespace {

class CIDFontTest : public FontTest {
 protected:
  // Viewers take a descendant only of a CID font's subtype, TrueType's where none is given here.
  const VUZE_CIDFont& LoadCID(const std::string& encoding, const std::string& descendant = "",
                              const std::string& entries = "") {
    const std::string subtype = descendant.find("/Subtype") == std::string::npos ? "/Subtype /CIDFontType2 " : "";
    return *Load("/Subtype /Type0 /Encoding " + encoding + " /DescendantFonts [<<" + subtype + descendant + ">>] " +
                 entries)
                ->AsCIDFont();
  }

  static std::string Ordering(const std::string& name) { return "/CIDSystemInfo << /Ordering (" + name + ") >> "; }
};

// A CID of a font of the widths given, and its width to the reader of single precision and to that of double.
struct WidthsOfACid {
  const char* widths;
  uint16_t cid;
  float width, other_width;
};

// The layout follows the reader of single precision, and each reader has its own width.
void ExpectEachReadersWidth(const VUZE_CIDFont& font, const WidthsOfACid& row) {
  EXPECT_TRUE(font.HasUncertainWidths());
  EXPECT_EQ(font.ExactCharWidth(row.cid), row.width);
  const std::optional<ReaderWidths> widths = font.WidthsByReader(row.cid);
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->as_single, row.width);
  EXPECT_EQ(widths->as_double, row.other_width);
}

// Viewers show text of a font whose CMap they do not know as that of a font that the resources lack, and that of one
// whose descendant is no CID font as a simple font's.
TEST_F(CIDFontTest, NeedsOneDescendantAndAnEncoding) {
  const struct {
    std::string entries;
    bool names_no_cmap;
  } cases[] = {
      {"/Encoding /Identity-H", false},
      {"/Encoding /Identity-H /DescendantFonts [<< >> << >>]", false},
      {"/Encoding 3 /DescendantFonts [<< /Subtype /CIDFontType2 >>]", true},
      {"/Encoding /Identity-H /DescendantFonts [<< >>]", false},
      {"/Encoding /Identity-H /DescendantFonts [<< /Subtype /Type1 /BaseFont /Courier >>]", false},
      {"/Encoding /NoSuchCMap-H /DescendantFonts [<< /Subtype /CIDFontType0 >>]", true},
      {"/Encoding (Identity-H) /DescendantFonts [<< /Subtype /CIDFontType2 >>]", true},
      {"/DescendantFonts [<< /Subtype /CIDFontType2 >>]", true},
      {"/Encoding /NoSuchCMap-H /DescendantFonts [<< /Subtype /Type1 >>]", false},
  };
  for (const auto& [entries, names_no_cmap] : cases) {
    SCOPED_TRACE(entries);
    EXPECT_EQ(VUZE_CIDFont::NamesNoCMap(*Open().Add("<</Subtype /Type0 " + entries + ">>")->GetDict()), names_no_cmap);
    EXPECT_EQ(Load("/Subtype /Type0 " + entries), nullptr);
  }
}

TEST_F(CIDFontTest, Metrics) {
  const VUZE_CIDFont& font =
      LoadCID("/Identity-V",
              "/W [1 [500.5 600] 2 20 300 30 31 [7] 40 [8]] /W2 [5 [-900 250 800 -1] 7 8 -700 1 2 9 [-600.6 1 2]]");
  // Both viewers take the run 2 to 20 for CID 2, and read on past the list that gives no width.
  const std::pair<uint16_t, float> widths[] = {{0, 1000}, {1, 500.5}, {2, 300}, {3, 300}, {21, 1000}, {40, 8}};
  for (const auto& [cid, width] : widths)
    EXPECT_EQ(font.ExactCharWidth(cid), width) << cid;
  // A fraction stays, and a reader of single precision rounds it as a width.
  const std::tuple<uint16_t, float, float, GlyphOrigin> verticals[] = {{2, -1000, -1000, {150, 880}},
                                                                       {5, -900, -900, {250, 800}},
                                                                       {6, -1, -1, {0, 0}},
                                                                       {8, -700, -700, {1, 2}},
                                                                       {9, -600.6f, -600, {1, 2}}};
  for (const auto& [cid, advance, narrow, origin] : verticals) {
    EXPECT_EQ(font.VerticalAdvance(cid), advance) << cid;
    EXPECT_EQ(font.NarrowVerticalAdvance(cid), narrow) << cid;
    EXPECT_EQ(font.VerticalOrigin(cid), origin) << cid;
  }
}

// A word of a list of W that is no object: one viewer gives its CID 0, the other passes over it, or reads the number
// that it begins with.
TEST_F(CIDFontTest, StrayWordsOfWidthListsAreReadAsEachViewerReadsThem) {
  const WidthsOfACid cases[] = {
      {"[1 [500 e3 700 800]]", 1, 500, 500},
      {"[1 [500 e3 700 800]]", 2, 0, 700},
      {"[1 [500 e3 700 800]]", 3, 700, 800},
      {"[1 [500 e3 700 800]]", 4, 800, 1000},
      {"[1 [500 1e3 700]]", 2, 0, 1},
      {"[1 [500 1e3 700]]", 3, 700, 700},
      {"[1 [500 700] 5 [x]]", 2, 700, 700},
      {"[1 [500 700] 5 [x]]", 5, 0, 1000},
      // Any element that is no number, in a list: a name, a string, a boolean, null, an array or a dictionary.
      {"[1 [500 /N 700]]", 2, 0, 700},
      {"[1 [500 (s) 700]]", 2, 0, 700},
      {"[1 [500 true 700]]", 2, 0, 700},
      {"[1 [500 null 700]]", 2, 0, 700},
      {"[1 [500 [7] 700]]", 2, 0, 700},
      {"[1 [500 << >> 700]]", 3, 700, 1000},
      // Between runs: the first reads what is no number as 0 where its form wants a CID, a last CID or a width; the
      // other passes over one element where no integer begins a run, and over a run of two integers and what is no
      // number whole. A real CID is the nearest whole number to the first, and no CID to the other.
      {"[1 [500 600] e3 5 [700 800]]", 5, 1000, 700},
      {"[1 [500 600] /N 5 [700 800]]", 6, 1000, 800},
      {"[1 2 e3 5 [700 800]]", 2, 0, 1000},
      {"[1 2 e3 5 [700 800]]", 5, 700, 700},
      {"[1 2 300 e3 5 [700 800]]", 2, 0, 300},
      {"[1 2 300 e3 5 [700 800]]", 6, 1000, 800},
      {"[1 2 300 /N 4 5 600 6 [700 800]]", 6, 1000, 700},
      {"[1 2 300 /N 4 5 600 6 [700 800]]", 4, 1000, 600},
      {"[1 e3 [500 600] 5 [700]]", 5, 700, 700},
      {"[e3 2 [500 600] 5 [700]]", 2, 0, 500},
      {"[[400] 2 [500 600] 5 [700]]", 3, 1000, 600},
      {"[1 5 e3 300 7 [500 600]]", 7, 1000, 1000},
      {"[1 5 e3 300 7 [500 600]]", 5, 0, 1000},
      {"[1 2 1e3 5 [700 800]]", 2, 0, 1},
      {"[1 2 300 5 6]", 6, 0, 1000},
      {"[1.5 [500 600] 5 [700]]", 3, 600, 1000},
      {"[1 2.5 300 5 [700]]", 3, 300, 1000},
      {"[1 2.5 300 5 [700]]", 5, 700, 1000},
  };
  for (const WidthsOfACid& row : cases) {
    SCOPED_TRACE(std::string(row.widths) + " at " + std::to_string(row.cid));
    const VUZE_CIDFont& font = LoadCID("/Identity-H", std::string("/W ") + row.widths);
    ExpectEachReadersWidth(font, row);
    EXPECT_EQ(font.PlausibleWidths(row.cid).least, std::min(row.width, row.other_width));
    EXPECT_EQ(font.PlausibleWidths(row.cid).most, std::max(row.width, row.other_width));
  }
}

// Runs of W that overlap: the reader of single precision halves the runs ordered by their first CID until one holds it,
// the other takes the last run that begins at or before it, or DW where that one ends before it.
TEST_F(CIDFontTest, OverlappingWidthRunsAreReadAsEachViewerReadsThem) {
  const WidthsOfACid cases[] = {
      {"[65 [200] 65 [400]]", 65, 200, 400},
      {"[65 65 200 65 65 400]", 65, 200, 400},
      {"[65 [400] 64 [300 200]]", 65, 400, 200},
      {"[65 66 400 60 70 200]", 65, 200, 400},
      {"[60 70 200 62 68 400 64 66 600]", 65, 400, 600},
      {"[64 66 600 62 68 400 60 70 200]", 65, 400, 600},
      {"[60 70 200 65 65 400]", 66, 200, 700},
      {"[65 [200] 66 [300] 65 [400]]", 65, 400, 400},
      {"[60 70 200 66 [400]]", 65, 200, 200},
  };
  for (const WidthsOfACid& row : cases) {
    SCOPED_TRACE(std::string(row.widths) + " at " + std::to_string(row.cid));
    ExpectEachReadersWidth(LoadCID("/Identity-H", std::string("/DW 700 /W ") + row.widths), row);
  }
  // Past 16 runs, the other viewer's sort may leave runs that begin at one CID in any order.
  const VUZE_CIDFont& many = LoadCID("/Identity-H", "/W [1 [1 1 1 1 1 1 1 1 1 1 1 1 1 1 1] 65 [200] 65 [400]]");
  EXPECT_EQ(many.ExactCharWidth(65), 200);
  EXPECT_FALSE(many.WidthsByReader(65));
  EXPECT_EQ(many.PlausibleWidths(65).least, 200);
  EXPECT_EQ(many.PlausibleWidths(65).most, 400);
  EXPECT_FALSE(LoadCID("/Identity-H", "/W [1 [500] 2 3 600 4 [700]]").HasUncertainWidths());
}

// mutool neither draws nor advances past a code that the CMap does not map; poppler shows CID 0 there.
TEST_F(CIDFontTest, UnmappedCodesAreSkippedByOneViewer) {
  const VUZE_CIDFont& font = LoadCID("/UniJIS-UCS2-H", Ordering("Japan1") + "/W [0 [100] 34 [600]]");
  EXPECT_TRUE(font.HasUncertainWidths());
  for (const uint32_t code : {0x0A, 0xE000}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(font.ExactCharWidth(code), 100);
    const std::optional<ReaderWidths> widths = font.WidthsByReader(code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->as_double, 100);
    EXPECT_EQ(widths->as_single, 0);
    EXPECT_EQ(widths->double_glyph, ReaderGlyph::Layout);
    EXPECT_EQ(widths->single_glyph, ReaderGlyph::None);
    EXPECT_EQ(font.PlausibleWidths(code).least, 0);
    EXPECT_EQ(font.PlausibleWidths(code).most, 100);
  }
  const std::optional<ReaderWidths> mapped = font.WidthsByReader('A');
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->as_single, 600);
  EXPECT_EQ(mapped->single_glyph, ReaderGlyph::Layout);
  // mutool reads a byte that makes no whole code as code 0, which this CMap does not map either; poppler as CID 0.
  EXPECT_EQ(font.WidthsByReader(kStrayCode)->as_single, 0);
  EXPECT_EQ(font.WidthsByReader(kStrayCode)->as_double, 100);
  const VUZE_CIDFont& identity = LoadCID("/Identity-H", "/W [0 [100]]");
  EXPECT_FALSE(identity.HasUncertainWidths());
  EXPECT_EQ(identity.WidthsByReader(kStrayCode)->as_single, 100);

  // mutool compares whole codes with the ranges: <8120>, which they hold byte by byte but not as a whole, is to it a
  // byte of code 0 and the code 20.
  Open({StreamObject("",
                     "begincmap 2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange "
                     "2 begincidrange <00> <80> 0 <8140> <9FFC> 200 endcidrange endcmap")});
  const VUZE_CIDFont& embedded = LoadCID("5 0 R", "/W [0 [100] 32 [300] 200 [400]]");
  const std::optional<ReaderWidths> cut = embedded.WidthsByReader(0x8120);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->as_double, 100);
  EXPECT_EQ(cut->as_single, 400);
  EXPECT_EQ(cut->single_glyph, ReaderGlyph::Other);
  // It draws these by their CIDs' index in a font of its own (CID 32 is `question`), not the layout's glyphs.
  for (const uint32_t code : {0x20, 0x8140}) {
    const std::optional<ReaderWidths> whole = embedded.WidthsByReader(code);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->as_single, whole->as_double);
    EXPECT_EQ(whole->single_glyph, ReaderGlyph::Other);
  }
}

// A font that is not embedded: mutool draws each CID's characters where the system info names one of Adobe's four
// collections, and by the ToUnicode map under an identity CMap; else the glyph of the CID's index in a font of its own,
// whose first glyphs are in the order of CFF's standard strings, so that CID 34 is `A` and CID 65 `quoteleft`.
TEST_F(CIDFontTest, OneViewerDrawsTheGlyphOfTheIndexWhereTheCollectionIsNoneOfAdobes) {
  Open({StreamObject("",
                     "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <0020> "
                     "<007E> <0020> endbfrange endcmap")});
  struct Case {
    const char* encoding;
    const char* info;
    const char* entries;
    uint32_t code;
    ReaderGlyph glyph;
  };
  constexpr const char* kUnicode = "/ToUnicode 5 0 R";
  const Case cases[] = {
      {"/Identity-H", "(Adobe) /Ordering (Identity)", "", 'A', ReaderGlyph::Other},
      {"/Identity-H", "(Adobe) /Ordering (Identity)", kUnicode, 'A', ReaderGlyph::Layout},
      {"/Identity-V", "(Adobe) /Ordering (Identity)", kUnicode, ' ', ReaderGlyph::Layout},
      {"/Identity-H", "(Adobe) /Ordering (Japan1)", "", 'A', ReaderGlyph::Layout},
      {"/Identity-H", "(Foo) /Ordering (Japan1)", "", 'A', ReaderGlyph::Other},
      {"/Identity-H", "(Foo) /Ordering (Japan1)", kUnicode, 'A', ReaderGlyph::Layout},
      {"/UniJIS-UCS2-H", "(Adobe) /Ordering (Identity)", "", 'A', ReaderGlyph::Layout},
      {"/UniJIS-UCS2-H", "(Adobe) /Ordering (Identity)", kUnicode, 0x3000, ReaderGlyph::Other},
      {"/UniJIS-UCS2-H", "(Adobe) /Ordering (Japan1)", "", 0x3000, ReaderGlyph::Layout},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.encoding) + " " + row.info + " " + row.entries + " at " + std::to_string(row.code));
    const VUZE_CIDFont& font =
        LoadCID(row.encoding, std::string("/Subtype /CIDFontType2 /CIDSystemInfo << /Registry ") + row.info + " >>",
                row.entries);
    const std::optional<ReaderWidths> widths = font.WidthsByReader(row.code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->single_glyph, row.glyph);
    EXPECT_EQ(widths->double_glyph, ReaderGlyph::Layout);
  }
}

// That glyph is the standard font's of the index's name, stretched to the code's width: Courier for fixed pitch, Times
// for serifs, else Helvetica, bold by the flag or the name and italic by the flag or the name. The boxes are those that
// mutool draws at a width of 1000, within its smoothing and the outlines' differences.
TEST_F(CIDFontTest, OneViewerStretchesTheStandardGlyphOfTheIndexToTheWidth) {
  struct Case {
    const char* name;
    int flags;
    uint16_t cid;
    std::optional<CQX_RectF> box;
  };
  const Case cases[] = {
      {"Foo", 32, 77, CQX_RectF(305, 685, 0, 730)},            // l
      {"Foo", 32, 75, CQX_RectF(-82, 690, -218, 730)},         // j
      {"Foo", 32, 8, CQX_RectF(292, 712, 498, 730)},           // quoteright
      {"Foo", 2, 77, CQX_RectF(68, 925, 0, 682)},              // Times
      {"Foo", 3, 77, CQX_RectF(145, 858, 0, 602)},             // Courier before Times
      {"Foo-Bold", 32, 77, CQX_RectF(240, 745, 0, 730)},       // Helvetica-Bold
      {"Foo", 32 | 0x40000, 77, CQX_RectF(240, 745, 0, 730)},  // by ForceBold
      {"Foo,Italic", 32, 77, CQX_RectF(308, 1382, 0, 730)},    // Helvetica-Oblique
      {"Foo", 32 | 0x40, 77, CQX_RectF(308, 1382, 0, 730)},    // by the flag
      {"Foo-BoldItalic", 32, 75, CQX_RectF(-152, 1312, -218, 730)},
      {"Foo-Italic", 34, 77, CQX_RectF(148, 1002, -12, 682)},  // Times-Italic
      {"Foo-BoldOblique", 1, 77, CQX_RectF(112, 922, 0, 602)},
      {"Foo", 32, 0, std::nullopt},                  // .notdef
      {"Foo", 32, 109, CQX_RectF(22, 872, 0, 732)},  // fi
      {"Foo", 32, 400, std::nullopt},                // no standard string
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.flags) + " at " + std::to_string(row.cid));
    const std::string name(row.name);
    const VUZE_CIDFont& font = LoadCID(
        "/Identity-H",
        "/Subtype /CIDFontType2 /BaseFont /" + name + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> " +
            "/W [0 500 1000] /FontDescriptor << /FontName /" + name + " /Flags " + std::to_string(row.flags) + " >>");
    ASSERT_EQ(font.WidthsByReader(row.cid)->single_glyph, ReaderGlyph::Other);
    const std::optional<CQX_RectF> box = font.SingleReaderGlyphBox(row.cid);
    ASSERT_EQ(box.has_value(), row.box.has_value());
    if (!box)
      continue;
    constexpr float kSmoothing = 50;
    EXPECT_NEAR(box->left, row.box->left, kSmoothing);
    EXPECT_NEAR(box->right, row.box->right, kSmoothing);
    EXPECT_NEAR(box->bottom, row.box->bottom, kSmoothing);
    EXPECT_NEAR(box->top, row.box->top, kSmoothing);
  }
  // It follows a CIDToGIDMap stream to the index, here from CID 34 to 75, and CID 35 to 0, .notdef.
  std::string map(2 * 36, '\0');
  map[2 * 34 + 1] = 75;
  Open({StreamObject("", map)});
  const VUZE_CIDFont& mapped = LoadCID("/Identity-H",
                                       "/Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) "
                                       "/Ordering (Identity) >> /W [0 500 1000] /CIDToGIDMap 5 0 R "
                                       "/FontDescriptor << /FontName /Foo /Flags 32 >>");
  const std::optional<CQX_RectF> j = mapped.SingleReaderGlyphBox(34);
  ASSERT_TRUE(j);
  EXPECT_NEAR(j->left, -82, 50);
  EXPECT_NEAR(j->bottom, -218, 50);
  EXPECT_FALSE(mapped.SingleReaderGlyphBox(35));
}

TEST_F(CIDFontTest, TextGoesToEachCMapsOwnCodesAndBack) {
  const std::tuple<std::string, std::string, const char*> cases[] = {
      {"/90ms-RKSJ-H", "Aあ", "41 82A0"},
      {"/EUC-H", "あｱ", "A4A2 8EB1"},
      {"/V", "あ、", "2422 2122"},
      {"/UniJIS-UTF8-H", "Aあ𠀋", "41 E38182 F0A0808B"},
      {"/UniJIS-UTF32-H", "あ𠀋", "00003042 0002000B"},
      {"/UniJIS2004-UTF16-H", "あ𠀋", "3042 D840DC0B"},
      {"/UniGB-UTF16-H", "一𠂇", "4E00 D840DC87"},
      {"/Adobe-Japan1-7", "亜", "0465"},
      {"/Identity-H", "亜𠀋", "0465 360F"},
      {"/CNS-EUC-H", "丁乂", "C4A3 8EA2A1A1"},
      {"/GBK2K-EUC-H", "A汉", "41 BABA"},
      {"/KSCms-UHC-H", "한똠", "C7D1 8C63"},
  };
  for (const auto& [encoding, text, hex] : cases) {
    const VUZE_CIDFont& font = LoadCID(encoding, Ordering("Japan1"));
    const std::string bytes = test::AsText(test::FromHex(hex));
    EXPECT_EQ(test::ToHex(font.EncodeText(Wide(text)).Bytes()), test::ToHex(test::AsBytes(bytes))) << encoding;
    EXPECT_EQ(Utf8(font.DecodeText(bytes)), text) << encoding;
  }
  EXPECT_EQ(Utf8(LoadCID("/Identity-H", Ordering("Japan1")).UnicodeTextFromCode(11883)), "オングストローム");
  EXPECT_EQ(Utf8(LoadCID("/Identity-H", Ordering("Korea1")).UnicodeTextFromCode(8211)), "");
  EXPECT_EQ(Utf8(LoadCID("/Identity-H", "", "/ToUnicode /Identity-H").UnicodeTextFromCode(0x3042)), "あ");
}

TEST_F(CIDFontTest, ChineseTrueTypeFacesHaveGbkCodes) {
  const VUZE_Font& font = *Load("/Subtype /TrueType /BaseFont /#BA#DA#CC#E5");
  EXPECT_EQ(font.CountCodes("A\xBA\xBA\x10"), 3u);
  EXPECT_EQ(font.StringWidth("A\xBA\xBA\x10"), 1500);
  EXPECT_EQ(Utf8(font.DecodeText("\xBA\xBA")), "汉");
}

TEST_F(CIDFontTest, EmbeddedProgram) {
  Open({SampleFontStream("quill.ttf"), StreamObject("", std::string("\0\0\0\5\0", 5)),
        StreamObject("", "OTTO" + test::AsText(test::FromHex("0001 000000000000")) + "CFF " +
                             test::AsText(test::FromHex("00000000 0000001C FFFFFFF0 00")))});
  const VUZE_CIDFont& font =
      LoadCID("/Identity-H", "/DW 900 /CIDToGIDMap 6 0 R /FontDescriptor << /FontFile2 5 0 R >>");
  EXPECT_EQ(GlyphName(font, 1), "Omega");
  EXPECT_EQ(font.CharBBox(1), CQX_RectI(50, 710, 750, -99));
  EXPECT_EQ(font.CharCellBox(1), CQX_RectI(0, 800, 900, -199));
  EXPECT_TRUE(font.UnicodeFromGlyph(1) == U'Ω');
  EXPECT_EQ(GlyphName(font, 2), "none");
  EXPECT_FALSE(LoadCID("/Identity-H", "/FontDescriptor << /FontFile3 7 0 R >>").IsEmbedded());
}

TEST_F(CIDFontTest, SubstituteGivesVerticalAlternateAndLatinGlyphs) {
  InstallSampleFonts();
  const VUZE_CIDFont& vertical = LoadCID("/90ms-RKSJ-V", "/BaseFont /MS-Mincho /W [1 [9]]");
  bool is_vertical_form = false;
  vertical.GlyphFromCode(0x8141, &is_vertical_form);
  EXPECT_TRUE(is_vertical_form);
  EXPECT_EQ(GlyphName(vertical, 0x8141), "turnedcomma");
  EXPECT_EQ(vertical.CharBBox(0x8141), CQX_RectI(50, 710, 940, -99));
  EXPECT_EQ(vertical.GlyphFromCode('A'), 1u) << "the font itself has the right Latin letters";

  const VUZE_CIDFont& font = LoadCID("/Identity-H", "/BaseFont /RyuminMincho /W [34 [400]] " + Ordering("Japan1"));
  EXPECT_EQ(GlyphName(font, 13839), "rare");
  EXPECT_EQ(GlyphName(font, 14281), "beauty");
  EXPECT_EQ(GlyphName(font, 7887), "comma");
  EXPECT_EQ(font.CharBBox(7887), CQX_RectI(648, 1411, 1549, 601)) << "moved to the upper right";
  EXPECT_EQ(GlyphName(font, 34), "A");
  EXPECT_TRUE(font.GlyphFromCode(34) & kAuxiliaryGlyphBit);
  EXPECT_NEAR(font.CharBBox(34).right, 385, 15);
}

TEST_F(CIDFontTest, KoreanSubstituteWithoutAUnicodeCharmap) {
  InstallSampleFonts();
  EXPECT_EQ(GlyphName(LoadCID("/UniKS-UCS2-H", "/BaseFont /Batang"), U'한'), "han");
}

TEST_F(CIDFontTest, CharactersThatNoFontHasStillHaveABox) {
  const VUZE_CIDFont& font =
      LoadCID("/UniKS-UCS2-H", "/FontDescriptor << /Ascent 880 /Descent -120 /FontBBox [0 0 1 1] >>");
  EXPECT_EQ(font.GlyphFromCode(U'한'), kNoGlyph);
  EXPECT_EQ(font.CharBBox(U'한'), CQX_RectI(0, 880, 1000, -120));
}

TEST_F(CIDFontTest, FontsWithoutACollection) {
  InstallSampleFonts();
  const std::string to_unicode = StreamObject("", "beginbfchar <0002> <03A9> endbfchar");
  Open({to_unicode});
  EXPECT_EQ(GlyphName(LoadCID("/Identity-H", "/BaseFont /Quill /CIDToGIDMap /Identity", "/ToUnicode 5 0 R"), 2), "A");
  EXPECT_EQ(GlyphName(LoadCID("/Identity-H", "/BaseFont /CourierStd"), 34), "A");
  Open({to_unicode, "<< /Creator (WPS Writer) >>"}, "/Info 6 0 R");
  const VUZE_CIDFont& font = LoadCID("/Identity-H", "/BaseFont /Song /CIDToGIDMap /Identity", "/ToUnicode 5 0 R");
  EXPECT_EQ(font.GetCollection(), CharacterCollection::GB1);
  EXPECT_EQ(GlyphName(font, 2), "Omega");
}

}  // namespace
