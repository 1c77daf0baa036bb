// Glyphs, positions and text beside those of independent readers.

#include <set>

#include "content/font/cid_font.h"
#include "content/page/objects/text_object.h"
#include "content/page/page.h"
#include "tests/content/font/font_fixture.h"
#include "tests/support/files.h"
#include "tests/support/picture.h"
#include "tests/support/tool.h"

namespace {

using PeerTest = FontTest;

// Gives the point where a glyph is drawn, to set against the position in mutool's trace.
// Horizontal text only needs the pen offset put through the text matrix. Vertical text also steps
// back by the glyph's vertical origin: at 0.01 per unit, an origin of (500, 880) moves the glyph 5
// left and 8.8 down. If origins are in thousandths of the font size, that factor fits text set at
// size 10 alone.
PointF GlyphPosition(const VUZE_TextObject& text, const TextItem& item) {
  constexpr float kSamplePointsPerUnit = 0.01f;
  if (!text.IsVertical())
    return text.TextMatrix().Transform({item.position, 0});
  const VUZE_CIDFont& font = *text.font()->AsCIDFont();
  const GlyphOrigin origin = font.VerticalOrigin(font.CodeToCID(item.code));
  return text.TextMatrix().Transform(
      {-origin.x * kSamplePointsPerUnit, item.position - origin.y * kSamplePointsPerUnit});
}

void ExpectSameGlyph(const VUZE_TextObject& text, const TextItem& item, const test::TracedGlyph& traced) {
  const VUZE_Font& font = *text.font();
  EXPECT_NEAR(GlyphPosition(text, item).x, traced.x, 0.001);
  EXPECT_NEAR(GlyphPosition(text, item).y, traced.y, 0.001);
  if (!text.IsVertical()) {
    // The trace gives advances as fractions of the em and the font in thousandths, so 0.5 there
    // must match 500 here.
    EXPECT_NEAR(font.GlyphAdvance(item.code), traced.advance * 1000, 0.01);
  }
  // Type 3 glyphs are content streams, with no face to take a glyph index or name from.
  if (font.GetKind() == FontKind::Type3)
    return;
  const uint32_t glyph = font.GlyphFromCode(item.code);
  const std::string name = Narrow(font::NameOfGlyph(font.GetFace().GetHandle(), glyph));
  // Where the face has no name for a glyph, its index in decimal stands in, so an unnamed glyph 37
  // must be traced as "37".
  EXPECT_EQ(name.empty() ? std::to_string(glyph) : name, traced.name);
}

TEST_F(PeerTest, GlyphsAndAdvancesAgreeWithMutool) {
  for (const char* sample : {"embedded.pdf", "substituted.pdf"}) {
    const std::vector<test::TracedGlyph> traced = test::TraceGlyphs(SamplePath(sample));
    TestPdf pdf(test::ReadWholeFile(SamplePath(sample)));
    // Runs on across pages, because the trace is one list for the whole sample. One glyph too many
    // or too few shifts every later comparison.
    size_t count = 0;
    for (int index = 0; index < pdf.Document().GetPageCount(); ++index) {
      SCOPED_TRACE(sample + (" page " + std::to_string(index + 1)));
      VUZE_Page page;
      page.BindPageDict(pdf.Document(), pdf.Document().GetPage(index));
      page.ParseAll();
      // Compares the first object of each page alone, so a sample page must hold all its text in
      // one text object that comes first.
      const VUZE_TextObject& text = *page.FirstPosition()->As<VUZE_TextObject>();
      for (const TextItem& item : text.items())
        ExpectSameGlyph(text, item, traced.at(count++));
    }
    // Catches glyphs that only the trace has; surplus glyphs of ours already fail in at().
    EXPECT_EQ(count, traced.size());
  }
}

// On Windows the probe ends its lines as the system does.
std::string OurText(const std::string& path) {
  std::string text = test::ToolOutput({test::ProgramPath("halvane-probe"), "text", path});
  std::erase(text, '\r');
  return text;
}

std::string PeerText(const std::string& path) {
  return test::ToolOutput({"pdftotext", "-raw", path, "-"});
}

TEST_F(PeerTest, CjkTextAgreesWithPdftotext) {
  const auto without_spacing = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
    return text;
  };
  const std::string ours = without_spacing(OurText(SamplePath("cjk.pdf")));
  EXPECT_EQ(ours, without_spacing(PeerText(SamplePath("cjk.pdf"))));
  // The first character lies beyond U+FFFF. Finding it here also keeps two empty or equally
  // damaged outputs from passing.
  EXPECT_NE(ours.find("𠮷野家"), ours.npos);
}

// Order and spacing are each reader's own.
std::multiset<QxWChar> Letters(std::string utf8) {
  std::erase(utf8, '\0');
  CQX_WideString text = Wide(utf8);
  // Must precede the filter below, which drops U+FB00 to U+FB04: a reader that writes the ligature
  // then counts the same as one that writes its letters.
  for (const auto& [ligature, letters] : {std::pair("ﬀ", "ff"), {"ﬁ", "fi"}, {"ﬂ", "fl"}, {"ﬃ", "ffi"}, {"ﬄ", "ffl"}})
    text.Replace(Wide(ligature), Wide(letters));
  std::multiset<QxWChar> letters;
  for (const QxWChar unit : text) {
    // Keeps ASCII letters and digits, 0xC0 to 0x2AF and 0x370 to 0x1FFF. Thus é (0xE9) counts,
    // while combining accents (0x300 to 0x36F), the quote U+2019 and CJK do not.
    if (IsAsciiLetter(unit) || IsAsciiDigit(unit) || (unit >= 0xC0 && unit < 0x2B0) || (unit >= 0x370 && unit < 0x2000))
      letters.insert(unit);
  }
  return letters;
}

TEST_F(PeerTest, TextThatOnlyClipsAndTextOfAppearancesAgreeWithPdftotext) {
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 190 30] /Resources << /Font << /F 4 0 R >> >>";
  // Objects are numbered from 1 in list order, and the references rely on it: an entry added in
  // the middle would shift them.
  const std::string pdf = BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F 4 0 R >> >> /Contents 5 0 R"
      " /Annots [6 0 R 8 0 R 11 0 R] >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      StreamObject("",
                   "BT /F 12 Tf 20 250 Td (Before) Tj 7 Tr 0 -20 Td (Clipping) Tj 0 Tr 0 -20 Td (Drawn) Tj ET "
                   "0 0 300 300 re f BT /F 12 Tf 20 150 Td (After) Tj ET"),
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Quokka) /Rect [10 10 200 40] /AP << /N 7 0 R >> >>",
      StreamObject(form, "/Tx BMC BT /F 10 Tf 2 5 Td (Quokka) Tj ET EMC"),
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [10 50 200 80] /AS /On /AP << /N << /On 9 0 R /Off 10 0 R >> >> "
      ">>",
      StreamObject(form, "BT /F 10 Tf 2 5 Td (Chosen) Tj ET"),
      StreamObject(form, "BT /F 10 Tf 2 5 Td (Unchosen) Tj ET"),
      "<< /Type /Annot /Subtype /Text /F 2 /Rect [10 90 200 120] /AP << /N 12 0 R >> >>",
      StreamObject(form, "BT /F 10 Tf 2 5 Td (Hidden) Tj ET"),
  });
  const test::ScratchFolder folder;
  const std::string path = folder.Path() + "/clips-and-fields.pdf";
  test::WriteWholeFile(path, pdf);
  const std::string ours = OurText(path);
  // The literal pins what both readers must find: text in mode 7, which only clips, and the
  // appearance that /AS selects, but neither the /Off appearance nor the annotation whose /F 2
  // hides it.
  EXPECT_EQ(ours, "Before\nClipping\nDrawn\nAfter\nQuokka\nChosen\n\f");
  EXPECT_EQ(ours, PeerText(path));
}

TEST_F(PeerTest, CorpusTextHasTheLettersThatPdftotextFinds) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : test::CorpusFiles("pages", ".pdf")) {
    const auto ours = Letters(OurText(path)), theirs = Letters(PeerText(path));
    std::vector<QxWChar> difference;
    // Counts repeats and looks one way only: "aab" there against "ab" here leaves one "a", while
    // extra letters of ours pass.
    std::ranges::set_difference(theirs, ours, std::back_inserter(difference));
    EXPECT_EQ(Utf8(CQX_WideString(difference.data(), difference.size())), "") << path;
  }
}

}  // namespace
