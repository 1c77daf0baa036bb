#include <future>

#include "content/font/encoding/glyph_list.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/simple_font.h"
#include "content/font/type1_font.h"
#include "content/font/type3_font.h"
#include "content/resources/doc_resource_cache.h"
#include "tests/content/font/font_fixture.h"

namespace {

using SimpleFontTest = FontTest;

TEST_F(SimpleFontTest, GlyphNames) {
  const std::tuple<const char*, uint32_t, uint32_t> cases[] = {{"uni0041", 0x41, 0x41},
                                                               {"uni0041.sc", 0x80000041, 0x41},
                                                               {"uni004a", 0, 0},
                                                               {"u1F600", 0x1F600, 0x1F600},
                                                               {"A.swash", 0x80000041, 0x41},
                                                               {"fi", 0, 0xFB01},
                                                               {"a1", 0, 0x2701},
                                                               {".notdef", 0, 0},
                                                               {"ssharp", 0, 0xDF}};
  for (const auto& [name, by_short_list, by_full_list] : cases) {
    EXPECT_EQ(uint32_t{PDF_UnicodeFromGlyphName(name)}, by_short_list) << name;
    EXPECT_EQ(uint32_t{PDF_UnicodeFromGlyphNameEx(name).unicode}, by_full_list) << name;
  }
  EXPECT_TRUE(PDF_UnicodeFromGlyphNameEx("fi").reliable);
  EXPECT_FALSE(PDF_UnicodeFromGlyphNameEx("ssharp").reliable);
  EXPECT_EQ(PDF_GlyphNameForUnicode(0x410), "Acyrillic");
}

TEST_F(SimpleFontTest, PredefinedEncodings) {
  using enum BaseEncoding;
  const std::tuple<BaseEncoding, uint32_t, const char*, uint16_t> cases[] = {
      {WinAnsi, 0x1F, "", 0},          {WinAnsi, 0x81, "bullet", 0x2022},   {WinAnsi, 0xAD, "hyphen", '-'},
      {WinAnsi, 0x80, "Euro", 0x20AC}, {MacRoman, 0xDB, "currency", 0xA4},  {MacRoman, 0xAD, "notequal", 0},
      {MacExpert, 0x56, "ff", 0xFB00}, {MacExpert, 0x3C, "NULL", 0},        {Standard, 0x27, "quoteright", 0x2019},
      {Symbol, 0x44, "Delta", 0x394},  {ZapfDingbats, 0x41, "a10", 0x2721}, {ZapfDingbats, 0x80, "a89", 0},
      {PdfDoc, 0x18, "breve", 0x2D8},  {PdfDoc, 0xAD, "", 0xFFFF},          {TrueTypeSymbol, 0xD4, "", 0x2122}};
  for (const auto& [encoding, code, name, unicode] : cases) {
    EXPECT_EQ(PDF_EncodingGlyphName(encoding, code), name);
    EXPECT_EQ(PDF_PredefinedEncodingTable(encoding)[code], unicode) << name;
  }

  VUZE_EncodingTable table(WinAnsi);
  EXPECT_EQ(table.ToPdfObject()->GetString(), "WinAnsiEncoding");
  EXPECT_EQ(VUZE_EncodingTable(Standard).ToPdfObject(), nullptr);
  table.unicodes[0x80] = U'Ł';
  EXPECT_TRUE(table.ToPdfObject()->IsIdentical(
      Open().Parse("<< /BaseEncoding /WinAnsiEncoding /Differences [128 /Lslash] >>").get()));
}

// By the tables of ISO 32000-1, Annex D; TrueType symbol fonts have phi where the Symbol font has its variant.
TEST_F(SimpleFontTest, CharmapEncodings) {
  const auto tag = [](const char* name) { return CQX_ByteStringView(name).GetTag(); };
  const std::tuple<const char*, uint32_t, char32_t> both_ways[] = {{"lat1", 0x80, U'€'},
                                                                   {"armn", 0xDB, U'¤'},
                                                                   {"ADBE", 0x56, 0xFB00},
                                                                   {"ADOB", 0x27, 0x2019},
                                                                   {"unic", 0x1F600, 0x1F600}};
  for (const auto& [name, code, unicode] : both_ways) {
    EXPECT_EQ(PDF_UnicodeFromCharcode(tag(name), code), unicode) << name;
    EXPECT_EQ(PDF_CharcodeFromUnicode(tag(name), unicode), code) << name;
  }
  EXPECT_EQ(PDF_UnicodeFromCharcode(tag("lat1"), 0x180), U'€');
  EXPECT_EQ(PDF_UnicodeFromCharcode(tag("symb"), 0x66), 0u);
  EXPECT_EQ(PDF_CharcodeFromUnicode(tag("symb"), 0x03C6), 0x66u);
  EXPECT_EQ(PDF_CharcodeFromUnicode(tag("ADBC"), 0x02D8), 0x18u);
  EXPECT_EQ(PDF_CharcodeFromUnicode(tag("lat1"), 0x4E00), 0u);
  EXPECT_EQ(PDF_CharcodeFromUnicode(tag("sjis"), 'A'), 0u);
}

TEST_F(SimpleFontTest, KindFollowsSubtypeAndChineseFaceNames) {
  Open({SampleFontStream("quill.ttf")});
  const std::string song = "/Subtype /TrueType /BaseFont /#CB#CE#CC#E5 ";
  const std::pair<std::string, FontKind> cases[] = {
      {"", FontKind::Type1},
      {"/Subtype /MMType1", FontKind::Type1},
      {"/Subtype /TrueType /BaseFont /Song", FontKind::TrueType},
      {song + "/Encoding /WinAnsiEncoding /FontDescriptor << /Flags 32 >>", FontKind::TrueType},
      {song + "/Encoding /WinAnsiEncoding /FontDescriptor << /Flags 4 >>", FontKind::CID},
      {song + "/FontDescriptor << /FontFile2 5 0 R >>", FontKind::TrueType},
      {song + "/FontDescriptor << /FontFile2 5 0 R >> /CIDToGIDMap /Identity", FontKind::CID},
  };
  for (const auto& [entries, kind] : cases)
    EXPECT_EQ(Load(entries)->GetKind(), kind) << entries;
}

TEST_F(SimpleFontTest, DescriptorIsRepairedAndCompleted) {
  Open({SampleFontStream("quill.ttf"), StreamObject("", "no font")});
  const VUZE_Font* odd =
      Load("/BaseFont /ABCDEF+X /FontDescriptor << /ItalicAngle -90 /Descent 200 /FontFile 6 0 R >>");
  EXPECT_EQ(odd->GetFlags(), font_flag::kNonsymbolic | font_flag::kItalic);
  EXPECT_EQ(odd->GetItalicAngle(), -15);
  EXPECT_FALSE(odd->IsEmbedded());
  EXPECT_EQ(GlyphName(*odd, 'x'), "x");
  EXPECT_EQ(Load("/FontDescriptor << /Descent 200 /FontBBox [1 2 3 4] >>")->GetDescent(), -200);

  const VUZE_Font* embedded = Load("/Subtype /TrueType /BaseFont /ABCDEF+Arial /FontDescriptor << /FontFile2 5 0 R >>");
  EXPECT_EQ(embedded->GetBaseFontName(), "Arial");
  EXPECT_EQ(embedded->GetFontBBox(), CQX_RectI(50, 700, 750, -99));
  EXPECT_EQ(embedded->GetAscent(), 800);
  EXPECT_EQ(embedded->CharBBox('A'), CQX_RectI(50, 700, 550, -99));
  EXPECT_EQ(embedded->CharCellBox('A'), CQX_RectI(0, 800, 600, -199));
}

TEST_F(SimpleFontTest, Widths) {
  const std::string helvetica = "/BaseFont /Helvetica ";
  const std::pair<std::string, std::vector<float>> cases[] = {
      // Of the codes 64 to 67.
      {helvetica, {1015, 667, 667, 722}},
      {"/BaseFont /CourierNew", {600, 600, 600, 600}},
      {helvetica + "/FirstChar 65 /LastChar 66 /Widths [500.5]", {0, 500.5, 0, 0}},
      {helvetica + "/FirstChar 65 /LastChar 66 /Widths [1 2 3] /FontDescriptor << /MissingWidth 9 >>", {9, 1, 2, 9}},
      {helvetica + "/FirstChar 66 /Widths [1 40000]", {0, 0, 1, 40000}},
      {helvetica + "/FirstChar -1 /Widths [1 2]", {0, 0, 0, 0}},
  };
  for (const auto& [entries, widths] : cases) {
    const VUZE_Font* font = Load(entries);
    for (uint32_t index = 0; index < widths.size(); ++index)
      EXPECT_EQ(font->ExactCharWidth(64 + index), widths[index]) << entries << " at " << index;
  }
  EXPECT_EQ(Load(helvetica + "/FirstChar 65 /Widths [500.9 20]")->StringWidth("ABA"), 1020);
}

// As mutool 1.21 and pdftotext 22.12 place the glyphs: the first width is pdftotext's, the second mutool's.
TEST_F(SimpleFontTest, WidthsAreTakenAsViewersTakeThem) {
  struct Case {
    std::string entries;
    uint32_t code;
    float width;
    float other_width;
  };
  const std::string helvetica = "/Subtype /Type1 /BaseFont /Helvetica ";
  const std::string missing_width = " /FontDescriptor << /Flags 32 /MissingWidth 400 >>";
  const std::string notdef = " /Encoding << /Differences [32 /.notdef 65 /.notdef 128 /.notdef] >>";
  const Case cases[] = {
      {helvetica + "/FirstChar 65 /LastChar 65 /Widths [900]", 65, 900, 900},
      {helvetica + "/FirstChar 65 /LastChar 60 /Widths [900]", 65, 0, 0},
      {helvetica + "/FirstChar 65 /LastChar 60 /Widths [900]", 0, 0, 900},
      {helvetica + "/FirstChar 65 /Widths [900]", 65, 900, 0},
      {helvetica + "/FirstChar 65 /LastChar -5 /Widths [900]", 65, 900, 0},
      {helvetica + "/FirstChar 65 /LastChar 300 /Widths [900]", 65, 900, 0},
      {helvetica + "/FirstChar 64.9 /LastChar 66 /Widths [900 800 700]", 65, 0, 900},
      {helvetica + "/FirstChar 65536 /LastChar 65536 /Widths [900]", 65, 0, 0},
      {helvetica + "/FirstChar 2147483647 /LastChar 2147483647 /Widths [900]" + missing_width, 65, 400, 400},
      {helvetica + "/FirstChar 4294967361 /LastChar 4294967361 /Widths [900]", 65, 0, 900},
      {helvetica + "/FirstChar 60 /LastChar 70 /Widths [900]", 65, 0, 0},
      {helvetica + "/FirstChar 60 /LastChar 70 /Widths [900]" + missing_width, 65, 400, 0},
      {helvetica + "/FirstChar 66 /LastChar 66 /Widths [900]" + missing_width, 65, 400, 400},
      {helvetica + "/FirstChar 65 /LastChar 66 /Widths [null 900]" + missing_width, 65, 400, 0},
      {helvetica + "/FirstChar 65 /LastChar 66 /Widths [/W 5 0 R]" + missing_width, 66, 400, 0},
      {helvetica + "/FirstChar 65 /LastChar 66 /Widths [(1) 900]", 65, 0, 0},
      // A word that begins as a number: one element that is no number to one viewer, a number and such an element to
      // the other, which then gives every later code the element after its own.
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [1e3 800 700]", 65, 1, 0},
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [1e3 800 700]" + missing_width, 66, 400, 800},
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [1e3 800 700]", 67, 800, 700},
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [-1e-1 800 700]", 67, 800, 700},
      {helvetica + "/FirstChar 64 /LastChar 67 /Widths [600 2.5E2 800 700]", 67, 800, 700},
      {helvetica + "/FirstChar 64 /LastChar 67 /Widths [600 2.5E2 800 700]", 64, 600, 600},
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [e3 800 700]", 67, 700, 700},
      {helvetica + "/FirstChar 65 /LastChar 67 /Widths [e3 800 700]" + missing_width, 65, 400, 0},
      {helvetica + "/FirstChar 65 /LastChar 65 /Widths 500" + missing_width, 65, 667, 0},
      {helvetica + "/FirstChar 65 /LastChar 65 /Widths 500" + missing_width, 66, 667, 400},
      {helvetica + "/FirstChar 65 /LastChar 60 /Widths /W" + missing_width, 65, 667, 400},
      {helvetica + "/FirstChar 65 /LastChar 65 /Widths null" + missing_width, 65, 667, 667},
      {"/Subtype /Type1 /BaseFont /Courier /FirstChar 66 /LastChar 66 /Widths [900]", 65, 0, 0},
      {"/Subtype /TrueType /BaseFont /Quill /FirstChar 65 /Widths [900]", 65, 900, 0},
      {"/Subtype /MMType1 /BaseFont /Quill /FirstChar 65 /LastChar 60 /Widths [900]", 65, 0, 0},
      {"/Subtype /MMType1 /BaseFont /Quill", 65, 722, 722},
      {"/Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 65 /Widths [900]", 65, 900, 0},
      {"/Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 65 /LastChar 65 /Widths [900]", 66, 0, 0},
      {"/Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /Differences [65 /A] >>", 65, 0, 722},
      // One viewer cuts a Type 3 width down to whole thousandths of text space, as it gets them in single precision.
      {"/Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /LastChar 65 /Widths [33.3]", 65, 333, 332},
      {"/Subtype /Type3 /FontMatrix [0.002 0 0 0.002 0 0] /FirstChar 65 /LastChar 65 /Widths [278]", 65, 556, 556},
      {"/Subtype /Type3 /FontMatrix [0.0125 0 0 0.0125 0 0] /FirstChar 65 /LastChar 65 /Widths [44.5]", 65, 556.25,
       556},
      {"/Subtype /Type1 /BaseFont /Times-Roman" + notdef, ' ', 250, 250},
      {"/Subtype /Type1 /BaseFont /Times-Roman" + notdef, 'A', 0, 722},
      {"/Subtype /Type1 /BaseFont /Times-Roman" + notdef, 128, 0, 250},
      {helvetica + notdef, ' ', 278, 278},
      {helvetica + notdef, 'A', 0, 667},
      {"/Subtype /Type1 /BaseFont /Courier" + notdef, ' ', 600, 600},
      {"/Subtype /Type1 /BaseFont /Courier" + notdef, 'A', 0, 600},
      {"/Subtype /TrueType /BaseFont /Times-Roman" + notdef, 'A', 0, 722},
      {"/Subtype /MMType1 /BaseFont /Quill" + notdef, ' ', 250, 250},
      // Codes that the encoding leaves without a glyph: one viewer advances them by the space, the other by nothing.
      {"/Subtype /Type1 /BaseFont /Times-Roman", 1, 250, 0},
      {"/Subtype /Type1 /BaseFont /Helvetica", 159, 278, 0},
      {"/Subtype /Type1 /BaseFont /Courier", 31, 600, 0},
      {"/Subtype /Type1 /BaseFont /Symbol", 128, 250, 0},
      {"/Subtype /Type1 /BaseFont /Symbol", 'A', 722, 722},
      // A TrueType font's substitute lacks the symbol glyphs, which viewers measure it by all the same.
      {"/Subtype /TrueType /BaseFont /Symbol", 'G', 603, 603},
      {"/Subtype /TrueType /BaseFont /Symbol", ' ', 250, 250},
      {"/Subtype /TrueType /BaseFont /ZapfDingbats", 'A', 692, 692},
      {"/Subtype /TrueType /BaseFont /ZapfDingbats /FontDescriptor << /Flags 32 >>", 'D', 788, 788},
      // Names that the standard font's metrics lack: one viewer advances by nothing, the other by the glyph that the
      // name or the code gives.
      {"/Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [68 /foo] >>", 'D', 0, 722},
      {"/Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [1 /foo] >>", 1, 0, 250},
      {"/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [68 /uni0041 69 /A.sc] >>", 'E', 0, 667},
      {"/Subtype /TrueType /BaseFont /Arial,Bold /Encoding << /Differences [32 /g3] >>", ' ', 0, 278},
      {"/Subtype /Type1 /BaseFont /Times-Roman /Encoding /MacExpertEncoding", 'a', 0, 444},
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding << /Differences [65 /B] >>", 'A', 0, 722},
      {"/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [68 /Abreve /Euro /ydieresis] >>", 'D', 667,
       667},
      // Symbol and ZapfDingbats: one viewer reads the font's own encoding whatever base encoding is named, and a name
      // that the font lacks by the code's own glyph; the other reads a named base encoding but the standard one, and
      // advances by nothing at a name that the font lacks.
      {"/Subtype /Type1 /BaseFont /ZapfDingbats /FontDescriptor << /Flags 32 >>", 'A', 692, 692},
      {"/Subtype /Type1 /BaseFont /ZapfDingbats /Encoding /WinAnsiEncoding", 'A', 692, 0},
      {"/Subtype /TrueType /BaseFont /ZapfDingbats /Encoding << /BaseEncoding /StandardEncoding >>", 'A', 692, 692},
      {"/Subtype /TrueType /BaseFont /ZapfDingbats /Encoding << /Differences [65 /a30] >>", 'A', 788, 788},
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding /WinAnsiEncoding", 'A', 722, 0},
      // Where the font's own encoding has no glyph either, both read the base encoding's name.
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding /WinAnsiEncoding", 0x85, 1000, 1000},
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding /WinAnsiEncoding", 0x80, 750, 750},
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding << /BaseEncoding /StandardEncoding >>", 'A', 722, 722},
      {"/Subtype /TrueType /BaseFont /Symbol /Encoding << /BaseEncoding /MacRomanEncoding >>", 'A', 0, 722},
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [68 /Delta] >>", 'D',
       612, 612},
      {"/Subtype /TrueType /BaseFont /Symbol /Encoding << /Differences [99 /a40] >>", 'c', 0, 549},
      {"/Subtype /Type1 /BaseFont /Courier /Encoding << /Differences [68 /Zdotaccent] >>", 'D', 600, 600},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.entries + " at " + std::to_string(row.code));
    const VUZE_Font& font = *Load("/Type /Font " + row.entries);
    EXPECT_EQ(font.ExactCharWidth(row.code), row.width);
    EXPECT_EQ(font.PlausibleWidths(row.code).least, std::min(row.width, row.other_width));
    EXPECT_EQ(font.PlausibleWidths(row.code).most, std::max(row.width, row.other_width));
    EXPECT_TRUE(font.HasUncertainWidths() || row.width == row.other_width);
    // Advances are summed by a width that every reader agrees on without asking the font again; Type 3 by its own
    // rules.
    const bool agreed = font.GetKind() != FontKind::Type3 && row.width == row.other_width &&
                        !font.MayDisputeWidth(row.code) && font.NarrowWidth(row.code) == std::optional(row.width);
    EXPECT_EQ(font.AsSimpleFont()->AgreedWidth(row.code), agreed ? std::optional(row.width) : std::nullopt);
  }
}

// Readers of single precision advance by whole thousandths: a fraction in Widths rounded, half up and then towards 0,
// a whole number as it stands, and MissingWidth cut down; in Type 3, the product with the font matrix cut down.
TEST_F(SimpleFontTest, NarrowWidthsAreWholeThousandths) {
  struct Case {
    std::string entries;
    uint32_t code;
    std::optional<float> narrow;
  };
  const std::string widths = " /FirstChar 65 /LastChar 71 /Widths [277.8 562.5 -2.7 -7.5 600 0.49 -3]";
  const std::string missing = " /FontDescriptor << /Type /FontDescriptor /FontName /X /Flags 32 /MissingWidth 432.7 >>";
  const std::string times = "/Subtype /Type1 /BaseFont /Times-Roman";
  const std::vector<Case> cases = {
      {times + widths, 'A', 278},
      {times + widths, 'B', 563},
      {times + widths, 'C', -2},
      {times + widths, 'D', -7},
      {times + widths, 'E', 600},
      {times + widths, 'F', 0},
      {times + widths, 'G', -3},
      {"/Subtype /TrueType /BaseFont /Arial" + widths, 'A', 278},
      {times + widths + missing, 'Z', 432},
      {times, 'A', 722},
      {"/Subtype /Type3 /FontMatrix [0.0125 0 0 0.0125 0 0] /FirstChar 65 /LastChar 65 /Widths [44.5]", 65, 556},
      {"/Subtype /Type3 /FontMatrix [0.01 0 0 0.01 0 0] /FirstChar 65 /LastChar 65 /Widths [33.3]", 65, 332},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.entries + " at " + std::to_string(row.code));
    EXPECT_EQ(Load("/Type /Font " + row.entries)->NarrowWidth(row.code), row.narrow);
  }
}

// One viewer advances by the program, the other by the standard font that the flags choose.
TEST_F(SimpleFontTest, EmbeddedFontsWithoutWidthsMayBeMeasuredByTheFlags) {
  Open({StreamObject("/Subtype /Type1C", test::AsText(QxGetBuiltinFontData(kHelveticaFont)))});
  const std::string entries = "/Subtype /Type1 /BaseFont /Embedded /FontDescriptor << /Flags 34 /FontFile3 5 0 R >>";
  const VUZE_Font& font = *Load(entries);
  EXPECT_EQ(font.ExactCharWidth('1'), 556);
  EXPECT_EQ(font.PlausibleWidths('1').least, 500);
  EXPECT_EQ(font.PlausibleWidths('1').most, 556);
  EXPECT_FALSE(Load(entries + " /FirstChar 49 /LastChar 49 /Widths [556]")->HasUncertainWidths());
  const std::optional<ReaderWidths> widths = font.WidthsByReader('1');
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->as_double, 500);
  EXPECT_EQ(widths->as_single, 556);
}

// A program of 2048 units to the em, whose advance of the exclamation mark is 400.88 thousandths: the layout rounds it,
// and the viewer that measures the font by its program cuts it down.
TEST_F(SimpleFontTest, TheViewerThatMeasuresByTheProgramCutsItsAdvancesDown) {
  Open({StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))});
  const VUZE_Font& font =
      *Load("/Subtype /TrueType /BaseFont /DejaVuSans /FontDescriptor << /Flags 32 /FontFile2 5 0 R >>");
  EXPECT_EQ(font.ExactCharWidth('!'), 401);
  const std::optional<ReaderWidths> widths = font.WidthsByReader('!');
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->as_double, 278);
  EXPECT_EQ(widths->as_single, 400);
}

// At codes that the Differences call .notdef, the viewer that measures the program draws its glyph of U+FFFD, 2100
// units wide, and the other the program's first glyph, advancing by Helvetica's space at the space's code and by
// nothing elsewhere; each glyph's box is known.
TEST_F(SimpleFontTest, ViewersMeasureAnEmbeddedTrueTypeFontAtCodesCalledNotdefByGlyphsOfTheirOwn) {
  Open({StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))});
  const VUZE_Font& font = *Load(
      "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [32 /.notdef "
      "98 /.notdef] >> /FontDescriptor << /Flags 32 /FontFile2 5 0 R >>");
  for (const auto& [code, as_double] : {std::pair{uint32_t{' '}, 278.0f}, {uint32_t{'b'}, 0.0f}}) {
    SCOPED_TRACE(code);
    const std::optional<ReaderWidths> widths = font.WidthsByReader(code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->as_double, as_double);
    EXPECT_EQ(widths->as_single, 1025);
    EXPECT_EQ(widths->double_glyph, ReaderGlyph::Other);
    EXPECT_EQ(widths->single_glyph, ReaderGlyph::Other);
    EXPECT_TRUE(font.SingleReaderGlyphBox(code));
    EXPECT_TRUE(font.DoubleReaderGlyphBox(code));
    EXPECT_EQ(font.PlausibleWidths(code).most, 1025);
  }
}

// DejaVu Sans whose cmap table lists its Macintosh Roman subtable alone. FreeType makes a Unicode charmap of its glyph
// names all the same.
std::string DejaVuWithOnlyItsMacRomanCharmap() {
  std::string font = test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const auto u16 = [&](size_t at) { return static_cast<size_t>(uint8_t(font.at(at)) << 8 | uint8_t(font.at(at + 1))); };
  const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  constexpr size_t kDirectory = 12, kTableRecord = 16, kCharmapRecord = 8;
  for (size_t table = kDirectory; table < kDirectory + kTableRecord * u16(4); table += kTableRecord) {
    if (font.compare(table, 4, "cmap") != 0)
      continue;
    const size_t cmap = u32(table + 8);
    for (size_t record = cmap + 4; record < cmap + 4 + kCharmapRecord * u16(cmap + 2); record += kCharmapRecord) {
      if (u16(record) == 1 && u16(record + 2) == 0) {
        font.replace(cmap + 4, kCharmapRecord, font.substr(record, kCharmapRecord));
        font.replace(cmap + 2, 2, std::string("\0\1", 2));
        return font;
      }
    }
  }
  ADD_FAILURE() << "no Macintosh Roman charmap";
  return font;
}

// Such a font flagged only symbolic, whose program has no Unicode charmap of its own: at the space's code called
// `.notdef` the viewer that measures it by a standard font draws the program's space through that charmap, which paints
// nothing. (The Unicode charmap that FreeType makes had it draw the first glyph.)
TEST_F(SimpleFontTest, AViewerDrawsTheSpaceCalledNotdefOfAnOnlySymbolicFontThroughItsOwnMacintoshRomanCharmap) {
  Open({StreamObject("", DejaVuWithOnlyItsMacRomanCharmap())});
  const VUZE_Font& font = *Load(
      "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [32 /.notdef] "
      ">> /FontDescriptor << /Flags 4 /FontFile2 5 0 R >>");
  const std::optional<ReaderWidths> widths = font.WidthsByReader(' ');
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->as_double, 278);
  EXPECT_EQ(widths->as_single, 1025);
  EXPECT_EQ(widths->double_glyph, ReaderGlyph::None);
  EXPECT_FALSE(font.DoubleReaderGlyphBox(' '));
}

// Flagged only symbolic, a program whose replacement character's glyph has another name: at a code called `.notdef`
// the viewer that measures the program draws the code's own glyph, `b`, and cuts its advance of 634.77 thousandths
// down to 634.
TEST_F(SimpleFontTest, TheViewerThatDrawsTheCodesOwnGlyphAtACodeCalledNotdefCutsItsAdvanceDown) {
  std::string program = test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const size_t name = program.find("\7uniFFFD");
  ASSERT_NE(name, std::string::npos);
  program.replace(name, 8, "\7uniFFFE");
  Open({StreamObject("", program)});
  const VUZE_Font& font = *Load(
      "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [98 /.notdef] "
      ">> /FontDescriptor << /Flags 4 /FontFile2 5 0 R >>");
  const std::optional<ReaderWidths> widths = font.WidthsByReader('b');
  ASSERT_TRUE(widths);
  EXPECT_EQ(widths->as_double, 0);
  EXPECT_EQ(widths->as_single, 634);
}

// An embedded TrueType font flagged only symbolic whose Differences change WinAnsiEncoding, without a Microsoft Symbol
// charmap: both viewers read each code by its name, as the one that measures the program draws it (`W` at the code of
// `a`, 989 thousandths, and Ecircumflex at 0xCA, 632), and the other measures the name in Helvetica (944 and 667). The
// Macintosh Roman charmap gives 0xCA the no-break space instead, which would read as a space of 318.
TEST_F(SimpleFontTest, AnEmbeddedTrueTypeFontFlaggedOnlySymbolicReadsCodesByTheNamesOfItsDifferences) {
  Open({StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))});
  const VUZE_Font& font = *Load(
      "/Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [97 /W] >> "
      "/FontDescriptor << /Flags 4 /FontFile2 5 0 R >>");
  struct Case {
    uint32_t code;
    const char* text;
    float width;
    float as_double;
  };
  for (const Case& row : {Case{'a', "W", 989, 944}, {0xCA, "\xC3\x8A", 632, 667}, {'b', "b", 635, 556}}) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(Utf8(font.UnicodeTextFromCode(row.code)), row.text);
    EXPECT_EQ(font.ExactCharWidth(row.code), row.width);
    const std::optional<ReaderWidths> widths = font.WidthsByReader(row.code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->as_double, row.as_double);
  }
}

// Each viewer's width of a disputed code, and what it draws there: the one of double precision advances by nothing and
// draws nothing at a name that the standard font lacks, where the other draws the glyph that the code's own encoding
// gives it.
TEST_F(SimpleFontTest, DisputedWidthsAreKnownForEachViewer) {
  struct Case {
    std::string entries;
    uint32_t code;
    ReaderWidths widths;
  };
  constexpr ReaderGlyph kLayout = ReaderGlyph::Layout, kOther = ReaderGlyph::Other, kNone = ReaderGlyph::None;
  const std::string kType3 =
      "/Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.01 0 0 0.01 0 0] /CharProcs << >> /Encoding << "
      "/Differences [32 /g32 66 /g66 69 /W] >>";
  const std::vector<Case> cases = {
      {"/Subtype /Type1 /BaseFont /Symbol /Encoding /WinAnsiEncoding", 'A', {0, 722, kNone, kLayout}},
      {"/Subtype /TrueType /BaseFont /Symbol /Encoding << /BaseEncoding /MacRomanEncoding >>",
       'A',
       {0, 722, kNone, kOther}},
      {"/Subtype /Type1 /BaseFont /ZapfDingbats /Encoding /WinAnsiEncoding", 'A', {0, 692, kNone, kLayout}},
      {"/Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [68 /foo] >>", 'D', {0, 722, kNone, kOther}},
      {"/Subtype /Type1 /BaseFont /Times-Roman", 1, {0, 250, kNone, kLayout}},
      // Widths past the end of the array: MissingWidth in one, 0 in the other, of the same glyph.
      {"/Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66 /Widths [500] /FontDescriptor << /MissingWidth "
       "250 >>",
       'B',
       {250, 0, kLayout, kLayout}},
      {"/Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66 /Widths [500]", 'A', {500, 500}},
      // A Type 3 font without widths: one viewer measures the names of the Differences in Times-Roman, or in the font
      // that the descriptor's flags choose, by nothing where it lacks them but for the space's code, and draws the
      // procedure (here none); the other draws Times-Roman's glyph of the standard encoding's name of the code.
      {kType3, 'B', {0, 667, kNone, kOther}},
      {kType3, 'E', {944, 611, kNone, kOther}},
      {kType3, ' ', {250, 250, kNone, kOther}},
      {kType3 + " /FontDescriptor << /Flags 32 >>", ' ', {278, 250, kNone, kOther}},
      {kType3 + " /FontDescriptor << /Flags 32 >>", 'E', {944, 611, kNone, kOther}},
      {kType3 + " /BaseFont /Courier", 'E', {600, 611, kNone, kOther}},
      // Names of the base encoding, and a code that the standard encoding leaves without a name.
      {"/Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /BaseEncoding /WinAnsiEncoding >>",
       0xC8,
       {611, 333, kNone, kOther}},
      {kType3, 0x80, {0, 250, kNone, kNone}},
      // Widths that are no array: the other viewer advances by nothing and draws the procedure.
      {kType3 + " /Widths (600)", 'E', {944, 0, kNone, kNone}},
      // A code that Widths leaves out: MissingWidth, which the font matrix does not scale, in one, nothing in the
      // other.
      {kType3 + " /FirstChar 66 /LastChar 66 /Widths [60] /FontDescriptor << /MissingWidth 30.5 >>",
       'A',
       {30.5, 0, kLayout, kLayout}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.entries + " at " + std::to_string(row.code));
    const std::optional<ReaderWidths> widths = Load("/Type /Font " + row.entries)->WidthsByReader(row.code);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->as_double, row.widths.as_double);
    EXPECT_EQ(widths->as_single, row.widths.as_single);
    EXPECT_EQ(widths->double_glyph, row.widths.double_glyph);
    EXPECT_EQ(widths->single_glyph, row.widths.single_glyph);
  }
  // Where the standard font that one viewer measures by is one of several, no width is known.
  EXPECT_FALSE(Load("/Type /Font /Subtype /Type1 /BaseFont /Quill /FontDescriptor << /Type /FontDescriptor >>")
                   ->WidthsByReader('A'));
  // Nor where it measures a Type 3 font by a symbol font, whose own encoding it then reads.
  EXPECT_FALSE(Load("/Type /Font " + kType3 + " /BaseFont /Symbol")->WidthsByReader('A'));
}

TEST_F(SimpleFontTest, CodesFindTheirGlyphsAndText) {
  Open({SampleFontStream("quill.ttf"), StreamObject("", test::AsText(QxGetBuiltinFontData(kSansMultipleMasterFont))),
        StreamObject("", "beginbfchar <41> <03A9> endbfchar")});
  const auto truetype = [](const std::string& flags) {
    return "/Subtype /TrueType /FontDescriptor << /FontFile2 5 0 R /Flags " + flags + " >> ";
  };
  const std::string type1 = "/FontDescriptor << /FontFile 6 0 R /Flags 4 >> ";
  const auto differences = [](const std::string& list) { return "/Encoding << /Differences [" + list + "] >> "; };
  const std::tuple<std::string, char, std::string, std::string> cases[] = {
      {truetype("32") + differences("65 /g3"), 'A', "B", ""},
      {truetype("32") + differences("65 /odd") + "/ToUnicode 7 0 R", 'A', "Omega", "Ω"},
      {truetype("32") + differences("65 /.notdef"), 'A', "space", ""},
      {truetype("32") + differences("-1 /Omega /B 300 /A"), '\0', "B", "B"},
      {truetype("4"), 'B', "B", "B"},
      {truetype("65568") + "/Encoding /WinAnsiEncoding", 'A', "A", "A"},
      {type1, '\xAE', "fi", "ﬁ"},
      {type1 + differences("1 /germandbls"), '\1', "germandbls", "ß"},
      {"/BaseFont /Unknown /FontDescriptor << /Flags 65568 >>", 'a', "A", "a"},
      {"/BaseFont /Times-Roman " + differences("65 /.notdef"), 'A', "none", " "},
      {"/BaseFont /Times-Roman " + differences("65 /u1D400"), 'A', ".notdef", "𝐀"},
      {"/BaseFont /Symbol", 'a', "alpha", "α"},
      {"/BaseFont /SymbolMT /Encoding /WinAnsiEncoding", 'a', "alpha", "a"},
      {"/BaseFont /ZapfDingbats /Encoding /WinAnsiEncoding", 'A', "a10", "✡"},
  };
  for (const auto& [entries, byte, glyph, text] : cases) {
    const VUZE_Font* font = Load(entries);
    EXPECT_EQ(GlyphName(*font, static_cast<uint8_t>(byte)), glyph) << entries;
    EXPECT_EQ(Utf8(font->UnicodeTextFromCode(static_cast<uint8_t>(byte))), text) << entries;
  }
  GlyphNameMap names;
  EXPECT_TRUE(Load(type1)->GetGlyphNameMap(names));
  EXPECT_EQ(names[0xAE], "fi");
}

TEST_F(SimpleFontTest, InstalledFontsServeBothKinds) {
  InstallSampleFonts();
  for (const std::string subtype : {"/Type1", "/TrueType"}) {
    for (const std::string flags : {"4", "32"}) {
      const VUZE_Font* font = Load("/BaseFont /Quill /Encoding << /Differences [65 /eacute] >> /Subtype " + subtype +
                                   " /FontDescriptor << /Flags " + flags + " >>");
      EXPECT_EQ(font->GlyphAdvance('A'), 450) << subtype << flags;
      EXPECT_EQ(Utf8(font->DecodeText("AB")), "éB") << subtype << flags;
    }
  }
}

TEST_F(SimpleFontTest, SubstituteGlyphsHaveBoxesOfTheGivenWidths) {
  const VUZE_Font* font = Load(
      "/BaseFont /Unknown /FirstChar 65 /Widths [300 1000 500] "
      "/Encoding << /Differences [65 /H /H /Zhecyrillic] >>");
  EXPECT_NEAR(font->CharBBox('A').right, 270, 10);
  EXPECT_NEAR(font->CharBBox('B').right, 890, 20);
  EXPECT_GT(font->CharBBox('C').right, 400) << "a character that the substitute lacks";
  EXPECT_EQ(font->GlyphAdvance('A'), 722);
  // As viewers draw them: at their own width, or narrowed to a smaller one.
  EXPECT_NEAR(font->UnstretchedCharBBox('A')->right, 270, 10);
  EXPECT_NEAR(font->UnstretchedCharBBox('B')->right, 650, 60);
  EXPECT_EQ(Load("/BaseFont /Helvetica")->UnstretchedCharBBox('A'), std::nullopt);
}

TEST_F(SimpleFontTest, ThreadsShareTheMultipleMasterFace) {
  const auto right_edges = [](const VUZE_Font* font) {
    std::vector<int> edges;
    for (uint32_t code = 0; code < kSimpleCodeCount; ++code)
      edges.push_back(font->CharBBox(code).right);
    return edges;
  };
  const auto load = [this](int width) {
    return Load("/BaseFont /Unknown /Widths [] /FontDescriptor << /MissingWidth " + std::to_string(width) + " >>");
  };
  std::map<int, std::future<std::vector<int>>> running;
  for (int width = 500; width < 900; width += 50)
    running[width] = std::async(std::launch::async, right_edges, load(width));
  for (auto& [width, edges] : running)
    EXPECT_EQ(edges.get(), right_edges(load(width))) << width;
}

TEST_F(SimpleFontTest, EncodingTextLeavesOutWhatHasNoCode) {
  Open({StreamObject("", "beginbfchar <00> <0058> <01> <D83DDE00> endbfchar")});
  const VUZE_Font* font = Load("/BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 5 0 R");
  EXPECT_EQ(font->EncodeText(Wide("é中😀X") + QxWChar{0xD83D} + QX_WIDE("A")), "\xE9\1XA");
  EXPECT_EQ(Load("/Subtype /Type3 /ToUnicode 5 0 R")->CodeForUnicode('X'), 0u);
  EXPECT_EQ(Load("/BaseFont /Symbol")->EncodeText(Wide("aβ")), "ab");
}

TEST_F(SimpleFontTest, LowerCaseShownAsCapitalsKeepsItsStatedWidth) {
  std::string widths = "700 800";
  for (char code = 'C'; code < 'a'; ++code)
    widths += " 0";
  const VUZE_Font& font =
      *Load("/BaseFont /Unknown /FontDescriptor << /Flags 65568 >> /FirstChar 65 /Widths [" + widths + " 450]");
  EXPECT_EQ(font.CharWidth('a'), 450);
  EXPECT_EQ(font.CharWidth('b'), 800);
}

TEST_F(SimpleFontTest, StockFontsArePerDocument) {
  VUZE_Document& document = Open().Document();
  const std::shared_ptr<VUZE_Font> font = VUZE_Font::StandardFont(&document, "arial");
  EXPECT_EQ(font->GetBaseFontName(), "Helvetica");
  EXPECT_EQ(font, VUZE_Font::StandardFont(&document, "Helvetica"));
  EXPECT_NE(font, VUZE_Font::StandardFont(nullptr, "Helvetica"));
  EXPECT_EQ(VUZE_Font::StandardFont(&document, "symbol"), nullptr);
  Open();
  EXPECT_EQ(font.use_count(), 1);
}

// As mutool 1.21 and pdftotext 22.12 measure such fonts; a second choice is where viewers are known to differ, or
// where the name tells another font.
TEST_F(SimpleFontTest, FontsWithoutWidthsAreMeasuredAsViewersMeasureThem) {
  struct Case {
    const char* entries;
    std::vector<std::string> standard_fonts;
    int width_of_m;
  };
  const Case cases[] = {
      {"/BaseFont /Times-Italics", {"Times-Roman", "Times-Italic"}, 778},
      {"/BaseFont /Arial,BoldItalic", {"Helvetica-BoldOblique"}, 889},
      {"/BaseFont /Courier-Oblique", {"Courier-Oblique"}, 600},
      {"/BaseFont /CourierNew,Italic /Subtype /TrueType", {"Courier-Oblique"}, 600},
      {"/BaseFont /Courier-Obliques", {"Times-Roman", "Courier-Oblique"}, 778},
      {"/BaseFont /Courier-Italic", {"Times-Roman", "Courier-Oblique"}, 778},
      {"/BaseFont /ABCDEF+Helvetica-Bold", {"Times-Roman", "Helvetica-Bold"}, 778},
      {"/BaseFont /Quill", {"Times-Roman"}, 778},
      {"/BaseFont /Symbol,BoldItalic", {"Symbol"}, 576},
      {"/BaseFont /SymbolMT,Bold", {"Symbol"}, 576},
      {"/BaseFont /Symbol-Bold", {"Times-Roman", "Symbol"}, 778},
      {"/BaseFont /Quill /Subtype /TrueType", {"Times-Roman"}, 778},
      {"/BaseFont /Quill /FontDescriptor << /Flags 32 >>", {"Helvetica"}, 833},
      {"/BaseFont /Quill /FontDescriptor << /Flags 35 >>", {"Courier"}, 600},
      {"/BaseFont /Quill /FontDescriptor << /Flags 98 >>", {"Times-Italic"}, 722},
      {"/BaseFont /Quill /FontDescriptor << /Flags 262176 >>", {"Helvetica-Bold"}, 889},
      {"/BaseFont /Quill /FontDescriptor << /Type /FontDescriptor >>", {"Times-Roman", "Helvetica"}, 778},
      {"/BaseFont /Quill-Bold /FontDescriptor << /Flags 34 >>", {"Times-Roman", "Times-Bold"}, 778},
      {"/BaseFont /Times-Italics /FontDescriptor << /Flags 32 >>",
       {"Helvetica", "Helvetica-Oblique", "Times-Italic"},
       833},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.entries);
    const VUZE_Font& font = *Load(std::string("/Type /Font /Subtype /Type1 ") + row.entries);
    const VUZE_Dictionary& dict = *font.GetFontDict();
    const VUZE_Dictionary* descriptor = dict.GetDict("FontDescriptor");
    std::vector<std::string> names;
    for (const int index : font::StandardFontsForWidths({dict.GetStringView("BaseFont"), descriptor != nullptr,
                                                         descriptor && descriptor->KeyExist("Flags")
                                                             ? std::optional(uint32_t(descriptor->GetInteger("Flags")))
                                                             : std::nullopt}))
      names.push_back(QxGetStandardFontName(index));
    EXPECT_EQ(names, row.standard_fonts);
    EXPECT_EQ(font.CharWidth('m'), row.width_of_m);
    const WidthRange m = font.PlausibleWidths('m');
    EXPECT_EQ(m.least != m.most, row.standard_fonts.size() > 1);
  }
  const VUZE_Font& unsure = *Load("/Type /Font /Subtype /Type1 /BaseFont /Quill /FontDescriptor << >>");
  EXPECT_EQ(unsure.PlausibleWidths('m').least, 778);
  EXPECT_EQ(unsure.PlausibleWidths('m').most, 833);
  const VUZE_Font& measured =
      *Load("/Type /Font /Subtype /Type1 /BaseFont /Quill /Widths [500] /FirstChar 109 /LastChar 109");
  EXPECT_FALSE(measured.HasUncertainWidths());
}

TEST(StandardFonts, NameWordsTellTheFont) {
  const std::pair<const char*, const char*> cases[] = {
      {"Times-Italics", "Times-Italic"},
      {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
      {"Times New Roman,Bold", "Times-Bold"},
      {"TimesRoman", "Times-Roman"},
      {"ABCDEF+Arial,BoldItalic", "Helvetica-BoldOblique"},
      {"ArialMT", "Helvetica"},
      {"helvetica_oblique", "Helvetica-Oblique"},
      {"Courier-Obliques", "Courier-Oblique"},
      {"CourierNew Bold", "Courier-Bold"},
      {"Symbol,Bold", "Symbol"},
      {"Dingbats", "ZapfDingbats"},
      {"ZapfDingbats-Regular", "ZapfDingbats"},
      {"ArialNarrow", ""},
      {"Arial Unicode MS", ""},
      {"Helvetica-Narrow", ""},
      {"HelveticaNeue", ""},
      {"Timesbold", ""},
      {"symbol", ""},
      {"Courier10PitchBT", ""},
      {"Quill-Bold", ""},
  };
  for (const auto& [name, standard] : cases) {
    const char* found = QxGetStandardFontName(font::StandardFontOfNameWords(name));
    EXPECT_EQ(std::string(found ? found : ""), standard) << name;
  }
}

std::string Type3Entries(const std::string& procedures, const std::string& more) {
  return "/Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << /Differences [65 /A /B /C /D] >> "
         "/CharProcs << " +
         procedures + " >> " + more;
}

TEST_F(SimpleFontTest, Type3BoxesAreDeclaredOrDrawn) {
  Open({StreamObject("", "500 0 0 0 400 700 d1 10 20 100 100 re f"), StreamObject("", "450 0 d0 /X Do"),
        StreamObject("/Subtype /Form /BBox [0 0 999 999]", "0 0 200 300 re f"), "<< /XObject << /X 7 0 R >> >>"});
  VUZE_Type3Font& font =
      *Load(Type3Entries("/A 5 0 R /B 5 0 R /C 5 0 R /D 6 0 R", "/FirstChar 65 /LastChar 68 /Widths [500 300]"))
           ->AsType3();
  EXPECT_EQ(font.CharBBox('A'), CQX_RectI(0, 700, 400, 0));
  EXPECT_EQ(font.CharBBox('B'), CQX_RectI(10, 120, 110, 20));
  EXPECT_EQ(font.CharBBox('C'), CQX_RectI(10, 120, 110, 20));
  // Viewers advance by the Widths array alone, by nothing where it ends.
  EXPECT_EQ(font.StringWidth("ABCDE"), 500 + 300);
  EXPECT_EQ(Utf8(font.DecodeText("Az")), "Az");

  EXPECT_TRUE(font.LoadChar('D')->colored && font.LoadChar('D')->resource_missing);
  font.SetPageResources(font.GetDocument()->GetStore().GetIndirectObject(8)->GetDict());
  EXPECT_EQ(font.CharBBox('D'), CQX_RectI(0, 300, 200, 0));
  font.FillMissingMetrics();
  EXPECT_EQ(font.GetFontBBox(), CQX_RectI(0, 700, 400, 0));
  EXPECT_EQ(font.GetAscent(), 700);
}

TEST_F(SimpleFontTest, Type3FontsThatSelectEachOtherEnd) {
  // Each glyph draws itself and the glyph of the next font, and the last font leads back to the first.
  constexpr int kFonts = 2000;
  std::vector<std::string> objects = {
      StreamObject("", "500 0 d0 0 0 9 9 re f BT /Own 1 Tf (A) Tj /Next 1 Tf (A) Tj ET")};
  for (int index = 0; index < kFonts; ++index) {
    objects.push_back("<<" +
                      Type3Entries("/A 5 0 R", "/Resources << /Font << /Own " + std::to_string(6 + index) +
                                                   " 0 R /Next " + std::to_string(6 + (index + 1) % kFonts) +
                                                   " 0 R >> >>") +
                      ">>");
  }
  TestPdf& pdf = Open(objects);
  VUZE_DocResourceCache& cache = *pdf.Document().GetDocResourceCache();
  EXPECT_EQ(cache.GetFont(pdf.Dict(6))->CharWidth('A'), 500);
  EXPECT_LT(cache.GetLoadedFonts().size(), 10u);
}

}  // namespace
