#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "content/page/objects/text_object.h"
#include "content/page/page.h"
#include "content/startup/pdf_library.h"
#include "document/objects/traversal.h"
#include "tests/redaction/redacted.h"
#include "tests/support/locations.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

// Coordinates on a coarse grid, so that many vertices and edges fall on the area's own edges and corners.
std::string RandomPath(std::mt19937& random) {
  const auto point = [&] {
    return std::to_string(40 + random() % 19 * 10) + " " + std::to_string(40 + random() % 16 * 10) + " ";
  };
  std::string path;
  for (size_t figures = 1 + random() % 3; figures > 0; --figures) {
    path += point() + "m ";
    for (size_t pieces = 2 + random() % 6; pieces > 0; --pieces) {
      const bool is_curve = random() % 3 == 0;
      for (int i = is_curve ? 3 : 1; i > 0; --i)
        path += point();
      path += is_curve ? "c " : random() % 8 ? "l " : "l h ";
    }
  }
  return path;
}

TEST(Redaction, ACutFillIsTheFillClippedToTheOutside) {
  std::mt19937 random(7);
  const char* const kMatrices[] = {"", "-1 0 0 1 260 0 cm ", ".8 .6 -.6 .8 95 -55 cm ", "1 .2 .3 .9 -35 -15 cm "};
  Sample marked, clipped;
  for (int i = 0; i < 120; ++i) {
    const std::string drawing = kMatrices[i / 2 % 4] + RandomPath(random) + (i % 2 ? "f*" : "f");
    const std::string area = std::to_string(70 + random() % 6 * 10) + " " + std::to_string(60 + random() % 6 * 10) +
                             " " + std::to_string(10 + random() % 8 * 10) + " 40 re ";
    marked.contents.push_back("q " + drawing + " Q .6 g " + area + "f");
    clipped.contents.push_back("0 0 260 230 re " + area + "W* n " + drawing);
  }
  const Redacted result(marked.Build());
  ASSERT_TRUE(result.ok());
  const test::ScratchFolder folder;
  const std::vector<test::Picture> expected = test::RenderWithMutool(folder.Write("clipped.pdf", clipped.Build()));
  const std::vector<test::Picture> actual = test::RenderWithMutool(result.WithoutBoxes());
  ASSERT_EQ(actual.size(), marked.contents.size());
  // A renderer flattens the parts of a curve a little differently from the whole.
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(test::CountDifferentPixels(expected[i], actual[i], 110), 0u) << marked.contents[i];
}

// poppler moves the edges of a path of one upright rectangle to pixels' edges, and smooths any other: each piece of
// such a fill that the area cuts is an upright rectangle of its own, as thin strips, rules and boxes of tables are.
TEST(Redaction, TheRestOfACutRectangleIsDrawnAsTheWholeWas) {
  Sample sample;
  for (const char* drawing : {
           "114.682 50.3 .9 150 re f",          // crossed from side to side
           "20.4 115.3 200 .4 re f",            // crossed from top to bottom
           "131.3 120.2 .3 80 re f",            // its end cut off
           "92.505 114.073 31.087 32.08 re f",  // its corner
           "70.3 80.6 140.2 70.7 re f",         // a hole
           "150.6 60.7 40.3 50.2 re f",         // a notch
           "q .8 0 0 .8 12.3 7.7 cm 152.159 94.573 .03 74.204 re f Q",
           "/Half gs 97.89 128.187 71.845 3.3 re f",  // a notch, with less than a pixel above the area
           "/Half gs 92.505 114.073 31.087 32.08 re f",
           "/Half gs 70.3 80.6 140.2 70.7 re f",
       })
    sample.contents.push_back("0 0 1 rg " + std::string(drawing) + kMarker);
  sample.resources = "/ExtGState << /Half << /ca .5 >> >>";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i)
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), kArea, 1, 40), 0u) << sample.contents[i];
  }
}

// A fill of several figures whose figures under the area go would be left as one upright rectangle, whose edges poppler
// moves to pixels' edges, and whose fill with a pattern mutool draws otherwise too (up to 130 pixels along the strip
// below the area in each): the piece keeps a speck under the area and is drawn as the whole was.
TEST(Redaction, TheRestOfAFillOfSeveralFiguresLeftAsOneRectangleIsDrawnAsTheWholeWas) {
  for (const char* paint : {"0 0 1 rg", "/Pattern cs /S scn", "/Pattern cs /T scn"}) {
    for (const char* drawing : {
             "105 105 50 20 re 105.3 60.3 50.4 5.4 re f",  // a strip below the area
             "105 105 50 20 re 20.6 20.3 30 7.3 re f*",    // a box far off, by the even-odd rule
             "105.5 124.5 m 154.5 105.5 l 154.5 124.5 l h 40.4 150.2 m 80.6 150.2 l 80.6 160.7 l 40.4 160.7 l h f",
         }) {
      // A file of its own for each, since mutool draws a cell once for all pages.
      Sample sample{{std::string(paint) + " " + drawing + kMarker}};
      sample.resources =
          "/Pattern << /S << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 260 230]"
          " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> /T 5 0 R >>";
      sample.more = {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                                  "1 0 0 rg 0 0 5 10 re f 0 0 1 rg 5 0 5 10 re f")};
      const Redacted result(sample.Build());
      ASSERT_TRUE(result.ok());
      for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
        const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(CountChangesOutside(before[0], after[0], kArea, 1, 40), 0u) << sample.contents[0];
      }
    }
  }
}

// The boxes and lines of a large drawing are drawn as before beside the area. Many of their edges lie on half a pixel,
// where poppler moved them to the next pixel when each path was written behind a translation to its first point.
TEST(Redaction, TheShapesOfALargeDrawingBesideTheAreaAreDrawnAsBefore) {
  std::mt19937 random(5);
  const auto at = [&random](int most) { return std::to_string(random() % (most * 100) / 100.0).substr(0, 7) + " "; };
  std::string drawing = ".9 .9 1 rg 0 0 .4 RG .7 w ";
  for (int i = 0; i < 2000; ++i)
    drawing += at(2300) + at(3300) + at(70) + at(30) + (i % 2 ? "re B " : "re S ");
  Sample sample{{drawing + "0 0 0 RG .5 w 20.15 30.15 m 2200.35 30.15 l 2200.35 3200.45 l S" + kMarker}};
  sample.page_entries = "/MediaBox [0 0 2384 3370]";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(ChangesOutsideInBothViewers(result), (std::vector<size_t>{0, 0}));
}

// poppler reckons the corners of re from its operands otherwise than the same corners written out, and draws an edge
// that lies on half a pixel a pixel off: the stroke of a cut rectangle stays re, clipped to all but the area, and a
// side deep in the area moves into its middle, so that where it lay is gone.
TEST(Redaction, TheStrokeOfACutRectangleIsDrawnAsTheWholeWas) {
  const CQX_RectF area(341.84f, 393.73f, 893.25f, 902.64f);
  struct Case {
    const char* drawing;
    // The operand of a side that lies deep in the area.
    const char* gone = nullptr;
  };
  const Case kCases[] = {
      {"378.2 897.11 37.65 20.04 re B"},  // its corner
      {"376.72 896.98 26.13 25.17 re B"},        {"344.9 895.66 104.95 18.49 re S"},
      {"304.15 894.85 74.23 4.3 re B", "74.23"},  // its right side
      {"350.15 880.85 30.2 18.6 re S", "18.6"},   // its top side
  };
  Sample sample;
  for (const Case& row : kCases)
    sample.contents.push_back(".9 .9 1 rg 0 0 .4 RG .7 w " + std::string(row.drawing) +
                              " q 0.6 g 341.84 893.25 51.89 9.39 re f Q");
  sample.page_entries = "/MediaBox [0 0 842 1191]";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i)
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), area, 1, 40), 0u) << sample.contents[i];
  }
  const std::string dump = result.Dump();
  for (const Case& row : kCases) {
    if (row.gone) {
      EXPECT_THAT(dump, testing::Not(testing::HasSubstr(std::string(" ") + row.gone + " re"))) << row.drawing;
    }
  }
}

TEST(Redaction, ACutStrokeKeepsItsJoinsAndDashes) {
  Sample sample;
  for (const char* drawing :
       {"6 w 30 40 m 30 115 l 230 115 l 200 40 l s", "3 w [11 5] 4 d 20 115 m 240 115 l 240 20 l S",
        "2 w [9] 0 d 20 60 m 100 140 160 140 240 60 c 20 60 l S", "1 0 0 rg 4 w 130 60 80 55 re B",
        "5 w 60 60 140 110 re S",
        // A miter from deep inside that shows outside: the stroke's outline is cut, and filled in the stroke's paint.
        "q /Half gs 8 w 122.9 125.1 m 130.2 105 l 137.5 125.1 l S Q"})
    sample.contents.push_back(drawing + kMarker);
  sample.resources = "/ExtGState << /Half << /CA .5 /ca 0 >> >>";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  const std::vector<test::Picture> before = test::RenderWithMutool(result.Input());
  const std::vector<test::Picture> after = test::RenderWithMutool(result.WithoutBoxes());
  for (size_t i = 0; i < sample.contents.size(); ++i) {
    SCOPED_TRACE(sample.contents[i]);
    EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), kArea, 1, 110), 0u);
    for (int y = 102; y < 128; ++y) {
      for (int x = 102; x < 158; ++x)
        ASSERT_EQ(after[i].At(x, y)[1], 255) << x << " " << y;
    }
  }
}

// Viewers lay each dash out from the end of the one before, in their own arithmetic, and poppler adjusts the lines of
// a stroke to pixels only where all of them are upright: a cut run that began within a dash, or was drawn apart from
// the rest of its stroke, moved the edges of its dashes that lie on a quarter of a pixel.
TEST(Redaction, TheDashesOfACutStrokeStayWhereTheyWere) {
  struct Case {
    const char* drawing;
    float left, bottom, width, height;
  };
  const Case kCases[] = {
      // A side under the marker, from corner to corner, or the first corner and the sides from it.
      {"1.5 w [3 2] 0 d 106.25 167.5 233 100 re S", 96.16f, 157.41f, 253.17f, 20.17f},
      {"3 w [5 1] 1.5 d 63 112 128 203 re S", 54.04f, 103.04f, 22.4f, 220.92f},
      // A slanted line in the same path as upright ones.
      {"1 w [4.25 1] 1 d 70 60 m 140 60 l 140 115 l 170 150 l h S", 100, 100, 60, 30},
  };
  Sample sample;
  for (const Case& row : kCases) {
    std::ostringstream marker;
    marker << " q 0.6 g " << row.left << " " << row.bottom << " " << row.width << " " << row.height << " re f Q";
    sample.contents.push_back("0 0 .6 RG .9 .8 .7 rg " + std::string(row.drawing) + marker.str());
  }
  sample.page_entries = "/MediaBox [0 0 612 792]";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      const Case& row = kCases[i];
      const CQX_RectF area(row.left, row.left + row.width, row.bottom, row.bottom + row.height);
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), area, 1, 40), 0u) << sample.contents[i];
    }
  }
}

// poppler adjusts the lines of a stroke to pixels only where all of them are upright: the upright rest of one whose
// slanted line or curve lay under the area was drawn up to half a pixel otherwise.
TEST(Redaction, TheUprightRestOfAStrokeIsDrawnAsTheWholeWas) {
  Sample sample;
  for (const char* drawing : {"32.63 88.83 m 87.82 88.83 l 87.82 111.75 l 155 111.75 l 132.62 121.26 l S",
                              "40.5 60.3 m 120.4 60.3 l 120.4 115.6 l 130 125 140 105 150 120 c S"})
    sample.contents.push_back("0 0 .6 RG 1 w " + std::string(drawing) + kMarker);
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i)
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), kArea, 1, 40), 0u) << sample.contents[i];
  }
}

// Each stroke paints beside the area from a line that runs inside it, or in it from a line outside.
TEST(Redaction, ACutStrokePaintsAsBeforeOutsideTheAreaAndNothingInside) {
  Sample sample;
  for (const char* drawing : {
           "0 0 1 RG 10 w 102.3 103.1 m 157.7 103.6 l 157.2 126.9 l S",
           "0 0 1 RG 5 w 40.2 100.6 m 220.3 101.1 l S",
           "0 0 1 RG 6 w [7 4] 2 d 60.3 70.6 m 200.4 160.2 l S",
           "0 0 1 RG 7 w 1 J [6 9] 0 d 40.3 123.4 m 220.1 123.9 l S",
           "0 0 1 RG 7 w 2 J [6 9] 3 d 120.3 60.2 m 120.8 180.1 l S",
           "0 0 1 RG 6 w 1 J 130.2 115.3 m 101.6 115.8 l S 6 w 2 J 130.2 124.3 m 158.3 124.8 l S",
           "0 0 1 RG 6 w 115.2 125.3 m 130.4 102.6 l 145.6 125.7 l S",
           "0 0 1 RG q 4 0 0 .5 0 0 cm 2 w 25.1 160.6 m 25.3 300.2 l S Q",
           "0 0 1 RG q 3 0 0 .6 0 0 cm 2 w 1 J 1 j 27.1 141.3 m 33.9 208.7 l 61.3 140.2 l S Q",
           "0 0 1 RG 4 w 20.3 20.2 m 240.1 20.6 l 60.2 110.3 m 200.4 112.6 l 150.3 150.4 l S",
       })
    sample.contents.push_back(drawing + kMarker);
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderSharpWithMutool, test::RenderSharpWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    const std::vector<test::Picture> unboxed = render(result.WithoutBoxes(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(sample.contents[i]);
      const Blackening blackening = CountNotBlackened(before.at(i), after.at(i), 2);
      EXPECT_EQ(blackening.changed_not_black, 0u);
      EXPECT_EQ(blackening.grey_not_black, 0u);
      size_t painted_inside = 0;
      for (int y = 101; y < 129; ++y) {
        for (int x = 101; x < 159; ++x)
          painted_inside += unboxed.at(i).At(x, y)[1] != 255;
      }
      EXPECT_EQ(painted_inside, 0u);
    }
  }
}

// Lays a marker over the upper middle of the first page, and answers it as it lies on the displayed page.
CQX_RectF MarkFirstPage(TestPdf& pdf) {
  VUZE_Dictionary& dict = *pdf.Document().GetPage(0);
  VUZE_Page page;
  page.BindPageDict(pdf.Document(), &dict);
  const CQX_RectF shown(page.width() * 0.3f, page.width() * 0.6f, page.height() * 0.55f, page.height() * 0.85f);
  const CQX_RectF area = page.display_matrix().Inverse().MapRect(shown);
  std::string marker = "Q .6 g";
  for (const float number : {area.left, area.bottom, area.Width(), area.Height()})
    marker += " " + std::to_string(number);

  auto contents = PDF_NewArray();
  const auto add_stream = [&](const std::string& text) {
    auto* stream = pdf.Store().Adopt(std::make_unique<VUZE_Stream>());
    EXPECT_TRUE(stream->SetData(test::AsBytes(text)));
    contents->Add(*stream, pdf.Store());
  };
  add_stream("q");
  if (const VUZE_Array* old = dict.GetArray("Contents"))
    ForEachMember(*old, [&](const VUZE_Object& stream) { contents->Add(stream.Clone()); });
  else
    contents->Add(dict.RemoveAt("Contents"));
  add_stream(marker + " re f");
  dict.SetAt("Contents", std::move(contents));
  return shown;
}

// The size in points of the largest pixel of any image on the first page.
float LargestPixel(const std::string& path) {
  const std::string listing = test::ToolOutput({"pdfimages", "-list", "-l", "1", path});
  const std::regex resolution(R"( (\d+) +(\d+) +\S+ +\S+\n)");
  float size = 0;
  for (std::sregex_iterator it(listing.begin(), listing.end(), resolution), end; it != end; ++it)
    size = std::max(size, 72 / std::max(std::min(std::stof(it->str(1)), std::stof(it->str(2))) - 0.5f, 0.1f));
  return size;
}

struct Word {
  std::string text;
  // On the displayed page, from its lower left corner.
  CQX_RectF box;
};

// The words of the first page as pdftotext finds them.
std::vector<Word> FirstPageWords(const std::string& path) {
  const std::string listing = test::ToolOutput({"pdftotext", "-q", "-f", "1", "-l", "1", "-bbox", path, "-"});
  const std::regex page_size(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
  const std::regex word_box(
      R"re(<word xMin="([0-9.-]+)" yMin="([0-9.-]+)" xMax="([0-9.-]+)" yMax="([0-9.-]+)">([^<]*)</word>)re");
  std::smatch page;
  if (!std::regex_search(listing, page, page_size))
    return {};
  const float height = std::stof(page.str(2));
  std::vector<Word> words;
  for (std::sregex_iterator it(listing.begin(), listing.end(), word_box), end; it != end; ++it) {
    const auto at = [&](int group) { return std::stof(it->str(group)); };
    words.push_back({it->str(5), CQX_RectF(at(1), at(3), height - at(4), height - at(2))});
  }
  return words;
}

// Whether the word's letters are still in its place. pdftotext groups letters into words by what else is on the line,
// so that a word may now be part of a longer one, or in pieces.
bool IsKept(const Word& word, const std::vector<Word>& after) {
  constexpr float kSamePlace = 1;
  CQX_RectF place = word.box;
  place.Inflate(kSamePlace, kSamePlace);
  std::string letters;
  for (const Word& kept : after) {
    CQX_RectF around = kept.box;
    around.Inflate(kSamePlace, kSamePlace);
    if (around.Contains(word.box) && kept.text.find(word.text) != std::string::npos)
      return true;
    if (place.Contains(kept.box))
      letters += kept.text;
  }
  std::string wanted = word.text;
  std::ranges::sort(letters);
  std::ranges::sort(wanted);
  return letters == wanted;
}

// Of a corpus page with a marker laid over it, no word that lay wholly under the area is left, and every word that lay
// well away from it is still there, in its place.
TEST(Redaction, CorpusPagesKeepTheirWordsOutsideTheAreaAndLoseThoseUnderIt) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(InitPdfLibrary());
  // Glyphs go by their centres, and pdftotext's boxes reach from the font's descent to its ascent.
  constexpr float kWellAway = 12;
  for (const std::string& path : test::CorpusFiles("pages", ".pdf")) {
    SCOPED_TRACE(path);
    TestPdf pdf(test::ReadWholeFile(path));
    const CQX_RectF area = MarkFirstPage(pdf);
    const Redacted result(pdf.Save());
    if (!result.ok())
      continue;
    CQX_RectF near = area;
    near.Inflate(kWellAway, kWellAway);
    const std::vector<Word> after = FirstPageWords(result.Output());
    for (const Word& word : after)
      EXPECT_FALSE(area.Contains(word.box)) << word.text << " is left under the area";
    for (const Word& word : FirstPageWords(result.Input())) {
      CQX_RectF common = word.box;
      common.Intersect(near);
      if (!common.IsEmpty())
        continue;
      EXPECT_TRUE(IsKept(word, after)) << word.text << " is lost outside the area";
    }
  }
}

// Whether viewers put some text of the first page apart from each other, by widths of codes that they disagree on:
// what either puts under an area goes, and the other shows it gone beside.
bool HasDisputedText(TestPdf& pdf) {
  VUZE_Page page;
  page.BindPageDict(pdf.Document(), pdf.Document().GetPage(0));
  page.StartParse();
  while (page.parse_state() == ParseState::Parsing)
    page.ContinueParse(nullptr);
  for (const VUZE_GraphicsObject& object : page.objects()) {
    if (const auto* text = object.As<VUZE_TextObject>(); text && text->HasUncertainPlacement())
      return true;
  }
  return false;
}

TEST(Redaction, CorpusPagesLookAsBeforeOutsideTheArea) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(InitPdfLibrary());
  for (const std::string& path : test::CorpusFiles("pages", ".pdf")) {
    SCOPED_TRACE(path);
    TestPdf pdf(test::ReadWholeFile(path));
    const bool disputed = HasDisputedText(pdf);
    const CQX_RectF area = MarkFirstPage(pdf);
    const Redacted result(pdf.Save());
    EXPECT_TRUE(result.ok());
    if (!result.ok() || disputed)
      continue;
    // Glyphs go by their centres and pixels as wholes, so both reach a little beyond the area.
    const float margin = 12 + LargestPixel(result.Input());
    const auto count_changes = [&](auto render) {
      const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
      size_t changes = 0;
      for (size_t i = 0; i < before.size(); ++i)
        changes += CountChangesOutside(before[i], after.at(i), i ? CQX_RectF() : area, i ? 0 : margin, 64);
      return changes;
    };
    // A repainted image becomes sRGB, and only a renderer that manages colour agrees with the conversion.
    if (count_changes(test::RenderWithMutool) > 20) {
      EXPECT_LE(count_changes(test::RenderWithPoppler), 20u);
    }
  }
}

// Lines that start a tenth of a point further on each, cut across by a band: the rest of each line stands on the same
// side of every pixel's edge as before in both renderers, which add up the widths before it in their own arithmetic.
TEST(Redaction, TheRestOfACutLineIsDrawnWhereItWas) {
  struct Lines {
    const char* state;
    bool turned = false;
  };
  const Lines kLines[] = {{"/F 7 Tf"}, {"/F 7 Tf 80 Tz"}, {"/F 9.5 Tf"}, {"/F 6 Tf 110 Tz"}, {"/F 7 Tf", true}};
  const CQX_RectF column(100, 120, 10, 220), band(10, 250, 100, 120);
  std::mt19937 random(5);
  Sample sample;
  for (const Lines& lines : kLines) {
    std::string content = "BT " + std::string(lines.state);
    for (int n = 0; n < 16; ++n) {
      std::string text;
      for (int i = 0; i < 45; ++i)
        text += "abcdefghijklmnopqrstuvwxyz "[random() % 27];
      const std::string start = std::to_string(10 + n * 0.1);
      content += lines.turned ? " 0 1 -1 0 " + std::to_string(30 + 12 * n) + " " + start
                              : " 1 0 0 1 " + start + " " + std::to_string(210 - 12 * n);
      content += " Tm (" + text + ") Tj";
    }
    sample.contents.push_back(content + " ET q 0.6 g " + (lines.turned ? "10 100 240 20" : "100 10 20 210") +
                              " re f Q");
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(sample.contents[i].substr(0, 40));
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), kLines[i].turned ? band : column, 3, 48), 0u);
    }
  }
}

// Lines of proportional text from where the sums of their widths often fall on a pixel's edge, cut across by a column:
// the rest of each line lands exactly where both renderers' own sums of the advances cut out put it, with spacing,
// scaling, a rise and text matrices that scale, slant or turn it.
TEST(Redaction, TheRestOfACutLineOfProportionalTextIsDrawnWhereItWas) {
  struct Lines {
    const char* state;
    const char* start;
    const char* move = "";
    // Of the text matrix; lines turned upright are cut by a band.
    const char* linear = "1 0 0 1";
  };
  const Lines kLines[] = {{"/T 10 Tf", "20"},
                          {"/H 10 Tf", "36.5"},
                          {"/H 9 Tf", "20"},
                          {"/T 10.5 Tf", "33.25"},
                          {"/H 9.6 Tf", "12.2"},
                          {"/T 10 Tf", "20", "30 0 Td"},
                          {"/H 10 Tf", "36.5", "(x) Tj [(y) -120.5 (z)] TJ"},
                          {"/H 10 Tf 0.37 Tc", "36.5"},
                          {"/T 9 Tf 0.37 Tc", "20"},
                          {"/H 9 Tf 1.1 Tw", "20"},
                          {"/T 10.5 Tf 1.1 Tw", "33.25"},
                          {"/H 9 Tf 0.25 Tc 0.8 Tw", "20"},
                          {"/T 9.6 Tf -0.2 Tc 0.5 Tw", "12.2"},
                          {"/H 10 Tf 90 Tz", "36.5"},
                          {"/T 9 Tf 0.3 Tc 85 Tz", "20"},
                          {"/H 11.25 Tf 72 Tz 0.5 Tw", "33.25"},
                          {"/T 10 Tf 110 Tz", "20", "30 0 Td"},
                          {"/H 8 Tf", "20.5", "", "1.2 0 0 1.2"},
                          {"/T 9 Tf 0.37 Tc", "33.25", "", "1 0 0.3 1"},
                          {"/H 8 Tf 2 Ts", "20", "", "1.1 0 0 1.1"},
                          {"/H 10 Tf", "20.5", "", "0 1 -1 0"},
                          {"/T 9 Tf 1.1 Tw 90 Tz", "36.5", "", "0 1 -1 0"}};
  const auto is_turned = [](const Lines& lines) { return lines.linear[0] == '0'; };
  const CQX_RectF column(100, 120, 10, 220), band(10, 250, 100, 120);
  std::mt19937 random(7);
  Sample sample;
  sample.resources = "/Font << /T 5 0 R /H 6 0 R >>";
  sample.more = {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (const Lines& lines : kLines) {
    std::string content = "BT " + std::string(lines.state);
    for (int n = 0; n < 16; ++n) {
      std::string text;
      for (int i = 0; i < 40; ++i)
        text += "abcdefghijklmnopqrstuvwxyz    "[random() % 30];
      const std::string at = is_turned(lines) ? std::to_string(30 + 12 * n) + " " + lines.start
                                              : lines.start + (" " + std::to_string(210 - 12 * n));
      content += " " + std::string(lines.linear) + " " + at + " Tm " + lines.move + " [(" + text.substr(0, 20) + ") -" +
                 std::to_string(random() % 300) + " (" + text.substr(20) + ")] TJ";
    }
    sample.contents.push_back(content + " ET q 0.6 g " + (is_turned(lines) ? "10 100 240 20" : "100 10 20 210") +
                              " re f Q");
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  // The glyphs cut out are wider than those of the lines before, and reach further beside the column.
  constexpr float kHalfWidestGlyph = 5;
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(sample.contents[i].substr(0, 60));
      EXPECT_EQ(
          CountChangesOutside(before.at(i), after.at(i), is_turned(kLines[i]) ? band : column, kHalfWidestGlyph, 48),
          0u);
    }
  }
}

// Lines of words set apart by adjustments, in fonts whose Widths give fractions of a thousandth, as typesetters write
// them: renderers of single precision round each width to a whole number, so they put the rest of a cut line elsewhere
// than those of double precision, and the way past the cut must be summed apart for each.
TEST(Redaction, TheRestOfACutLineInWidthsOfFractionsIsDrawnWhereItWas) {
  struct Lines {
    const char* state;
    const char* start;
  };
  const Lines kLines[] = {{"/W 9.9626 Tf", "124.802"}, {"/W 10 Tf", "20"},          {"/W 10.5 Tf", "33.25"},
                          {"/W 9 Tf 0.2 Tc", "20"},    {"/W 11 Tf 1.1 Tw", "36.5"}, {"/W 10 Tf 90 Tz", "20.5"}};
  const CQX_RectF column(100, 120, 10, 220);
  std::mt19937 random(11);
  std::string widths;
  for (int code = 32; code < 127; ++code) {
    widths += " " + std::to_string(250 + random() % 500);
    widths += "." + std::to_string(random() % 10);
  }
  Sample sample;
  sample.resources = "/Font << /W 5 0 R >>";
  sample.more = {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 32 /LastChar 126 /Widths [" +
                 widths + "] >>"};
  for (const Lines& lines : kLines) {
    std::string content = "BT " + std::string(lines.state) + " " + lines.start + " 210 Td";
    for (int n = 0; n < 16; ++n) {
      content += n ? " 0 -12 Td [" : " [";
      for (int word = 0; word < 9; ++word) {
        content += "(";
        for (int i = 3 + random() % 5; i > 0; --i)
          content += "abcdefghijklmnopqrstuvwxyz"[random() % 26];
        content += ") -" + std::to_string(300 + random() % 100) + " ";
      }
      content += "] TJ";
    }
    sample.contents.push_back(content + " ET q 0.6 g 100 10 20 210 re f Q");
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  // The glyphs cut out are drawn from Times, whose ink reaches beyond the narrower of these widths.
  constexpr float kHalfWidestGlyph = 5;
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(sample.contents[i].substr(0, 40));
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), column, kHalfWidestGlyph, 48), 0u);
    }
  }
}

// Lines of two-byte codes whose widths a CID font's W array gives, without and with spacing and scaling, and columns
// of codes whose vertical advances its W2 array gives: the rest of each cut line lands where both renderers summed it
// to.
TEST(Redaction, TheRestOfACutLineOfCidTextIsDrawnWhereItWas) {
  struct Lines {
    const char* state;
    bool vertical = false;
  };
  const Lines kLines[] = {{"/C 10 Tf"},
                          {"/C 10.5 Tf"},
                          {"/C 9 Tf 0.37 Tc 90 Tz"},
                          {"/V 10 Tf", true},
                          {"/V 9 Tf -0.5 Tc", true},
                          {"/V 10 Tf 2 Ts", true},
                          {"/V 9.5 Tf 120 Tz", true},
                          {"/V 10 Tf 33.333333 Tz", true},
                          {"/D 10 Tf"},
                          {"/D 9 Tf 0.37 Tc 90 Tz"},
                          {"/E 10 Tf", true},
                          {"/E 9 Tf -0.5 Tc", true}};
  constexpr int kFirstCid = 36, kCids = 54;
  std::mt19937 random(3);
  // /D has the widths of /C with fractions of a thousandth, which readers of single precision round.
  std::string widths, fractions, advances, fraction_advances;
  for (int i = 0; i < kCids; ++i) {
    const std::string width = std::to_string(300 + random() % 600);
    widths += " " + width;
    fractions += " " + width + (i % 2 ? ".3" : ".6");
    const std::string advance = std::to_string(600 + random() % 500);
    advances += " -" + advance + " 500 880";
    fraction_advances += " -" + advance + (i % 2 ? ".3" : ".6") + " 500 880";
  }
  const std::string descendant =
      "/BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
      " /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 32 >>";
  Sample sample;
  sample.resources = "/Font << /C 5 0 R /V 7 0 R /D 9 0 R /E 11 0 R >>";
  sample.more = {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                 "<< /Type /Font /Subtype /CIDFontType2 " + descendant + " /W [" + std::to_string(kFirstCid) + " [" +
                     widths + "]] >>",
                 "<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-V /DescendantFonts [8 0 R] >>",
                 "<< /Type /Font /Subtype /CIDFontType2 " + descendant + " /W2 [" + std::to_string(kFirstCid) + " [" +
                     advances + "]] >>",
                 "<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-H /DescendantFonts [10 0 R] >>",
                 "<< /Type /Font /Subtype /CIDFontType2 " + descendant + " /W [" + std::to_string(kFirstCid) + " [" +
                     fractions + "]] >>",
                 "<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-V /DescendantFonts [12 0 R] >>",
                 "<< /Type /Font /Subtype /CIDFontType2 " + descendant + " /W2 [" + std::to_string(kFirstCid) + " [" +
                     fraction_advances + "]] >>"};
  for (const Lines& lines : kLines) {
    std::string content = "BT " + std::string(lines.state) + (lines.vertical ? " 30.5 220 Td" : " 20.5 210 Td");
    for (int n = 0; n < (lines.vertical ? 14 : 16); ++n) {
      content += n ? (lines.vertical ? " 16 0 Td [" : " 0 -12 Td [") : " [";
      for (int run = 0; run < 8; ++run) {
        char code[8];
        content += "<";
        for (size_t length = 2 + random() % 5; length > 0; --length) {
          std::snprintf(code, sizeof(code), "%04x", kFirstCid + static_cast<int>(random() % kCids));
          content += code;
        }
        content += "> " + std::string(lines.vertical ? "" : "-") + std::to_string(100 + random() % 200) + " ";
      }
      content += "] TJ";
    }
    sample.contents.push_back(content + " ET q 0.6 g " + (lines.vertical ? "10 100 240 20" : "100 10 20 210") +
                              " re f Q");
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  const CQX_RectF column(100, 120, 10, 220), band(10, 250, 100, 120);
  // A stand-in font draws some glyphs wider than their widths, and the ink of those cut out reaches further; taller
  // too, in columns.
  constexpr float kWidestInk = 9, kTallestInk = 12;
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(kLines[i].state);
      const bool vertical = kLines[i].vertical;
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), vertical ? band : column,
                                    vertical ? kTallestInk : kWidestInk, 48),
                0u);
    }
  }
}

// Lines of a Type 3 font whose glyphs are bars, under font matrices of 0.001 and 0.002, and of 0.01 and 0.0125, under
// which one kind of reader cuts the products down to whole thousandths: readers take a width as its number in Widths
// times the matrix, and the rest of each cut line lands where both summed it to.
TEST(Redaction, TheRestOfACutLineOfType3TextIsDrawnWhereItWas) {
  const char* const kStates[] = {"/A 9 Tf", "/B 10.5 Tf", "/A 11.25 Tf 0.37 Tc 90 Tz", "/B 9 Tf 1.1 Tw"};
  std::mt19937 random(5);
  std::string thousandths, halves, tenths, eighths, glyphs;
  for (int i = 0; i < 27; ++i) {
    const int width = 2 * (150 + static_cast<int>(random() % 300));
    thousandths += " " + std::to_string(width);
    halves += " " + std::to_string(width / 2);
    tenths += " " + std::to_string(width / 10) + "." + std::to_string(width % 10);
    eighths += " " + std::to_string(width * 8 / 100) + "." + std::to_string(width * 8 % 100 / 10) +
               std::to_string(width * 8 % 10);
    glyphs += " /g";
  }
  // The bars of the coarser matrices are drawn in glyph spaces of their own.
  const auto font = [&](const std::string& scale, const std::string& widths, const std::string& bar = "7") {
    return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [" + scale + " 0 0 " + scale +
           " 0 0] /CharProcs << /g " + bar + " 0 R >> /Encoding << /Differences [96" + glyphs +
           "] >> /FirstChar 96 /LastChar 122 /Widths [" + widths + "] /Resources << >> >>";
  };
  Sample sample;
  sample.page_entries = "/MediaBox [0 0 612 792]";
  sample.resources = "/Font << /A 5 0 R /B 6 0 R /C 8 0 R /D 9 0 R >>";
  sample.more = {font("0.001", thousandths),
                 font("0.002", halves),
                 StreamObject("", "300 0 0 0 300 700 d1 30 0 240 700 re f"),
                 font("0.01", tenths, "10"),
                 font("0.0125", eighths, "11"),
                 StreamObject("", "30 0 0 0 30 70 d1 3 0 24 70 re f"),
                 StreamObject("", "24 0 0 0 24 56 d1 2.4 0 19.2 56 re f")};
  const auto add_lines = [&](const std::vector<std::string>& states) {
    for (const std::string& state : states) {
      std::string content = "BT " + state + " 33.25 770 Td";
      for (int n = 0; n < 60; ++n) {
        content += n ? " 0 -12 Td [" : " [";
        for (int run = 0; run < 14; ++run) {
          content += "(";
          for (size_t length = 2 + random() % 5; length > 0; --length)
            content += static_cast<char>('`' + random() % 27);
          content += ") -" + std::to_string(100 + random() % 200) + " ";
        }
        content += "] TJ";
      }
      sample.contents.push_back(content + " ET q 0.6 g 100 10 20 770 re f Q");
    }
  };
  add_lines(std::vector<std::string>(std::begin(kStates), std::end(kStates)));
  // Under the coarser matrices the viewers place glyphs apart, so one of them draws what the column takes beside it;
  // mutool, which cuts the widths down, draws every glyph past that where it did.
  add_lines({"/C 10 Tf", "/D 9 Tf 1.1 Tw"});
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  const CQX_RectF column(100, 120, 10, 780);
  constexpr float kHalfWidestGlyph = 5;
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < std::size(kStates); ++i) {
      SCOPED_TRACE(kStates[i]);
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), column, kHalfWidestGlyph, 48), 0u);
    }
  }
  std::set<std::tuple<int, double, double>> drawn;
  for (const test::TracedGlyph& glyph : test::TraceGlyphs(result.Output()))
    drawn.insert({glyph.page, glyph.x, glyph.y});
  constexpr double kBeyondDisputes = 130;
  size_t moved = 0;
  for (const test::TracedGlyph& glyph : test::TraceGlyphs(result.Input())) {
    if (glyph.page > int(std::size(kStates)) && glyph.x > kBeyondDisputes)
      moved += !drawn.contains({glyph.page, glyph.x, glyph.y});
  }
  EXPECT_EQ(moved, 0u);
}

// Lines set a word per run, cut across by a column that takes the end of one run and the start of the next: each
// reader places the rest of the line by its own sums of the widths, as it did before.
TEST(Redaction, TheRestOfALineSetAWordPerRunIsDrawnWhereItWas) {
  struct Lines {
    const char* begin;
    // Shows one word; `%` stands for it.
    const char* show;
    // Before the block, in a q level of its own.
    const char* frame = "";
    // Lines turned upright, which a band across them cuts.
    bool turned = false;
    // Starts each line after the first; `%` stands for its height, from 210 down.
    const char* next_line = " 0 -12 Td";
  };
  const Lines kLines[] = {{"/H 10 Tf 20 210 Td", "(% ) Tj"},
                          {"/T 10.5 Tf 33.25 210 Td", "(% ) Tj"},
                          {"/H 9 Tf 36.5 210 Td", "[(%) -250] TJ"},
                          {"/T 11 Tf 12.2 210 Td", "[(%) -231] TJ"},
                          {"/H 10 Tf 9.5 230 Td", "(% ) Tj", "1 0 0 1 10.5 -20 cm"},
                          {"/T 10 Tf 9.5 250 Td", "[(%) -250] TJ", ".75 0 0 .75 30.25 50 cm"},
                          {"/H 10 Tf 2 Ts 0 1 -1 0 30 20.5 Tm", "(% ) Tj", "", true},
                          {"/T 9 Tf -1.5 Ts 0.37 Tc 0 1 -1 0 30 33.25 Tm", "[(%) -250] TJ", "", true},
                          {"/H 1 Tf 10.5 0 0 10.5 12.2 217 Tm 0.05 -0.7 Td", "(% ) Tj", "", false,
                           " 10.5 0 0 10.5 12.2 % Tm 0.05 -0.7 Td"}};
  // Those at 10 and 32 take the first words of some lines.
  const float kColumns[] = {10, 32, 60, 140, 220, 300};
  std::mt19937 random(11);
  Sample sample;
  sample.resources = "/Font << /T 5 0 R /H 6 0 R >>";
  sample.more = {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (const Lines& lines : kLines) {
    for (const float column : kColumns) {
      const std::string frame = lines.frame;
      std::string content = (frame.empty() ? "" : "q " + frame + " ") + "BT " + lines.begin;
      for (int n = 0; n < 16; ++n) {
        if (std::string next = lines.next_line; n > 0)
          content += next.find('%') == next.npos ? next : next.replace(next.find('%'), 1, std::to_string(217 - 12 * n));
        for (int i = 0; i < 14; ++i) {
          std::string word, show = lines.show;
          for (size_t length = 2 + random() % 7; word.size() < length;)
            word += static_cast<char>('a' + random() % 26);
          content += " " + show.replace(show.find('%'), 1, word);
        }
      }
      const std::string marker =
          lines.turned ? "10 " + std::to_string(column) + " 240 20" : std::to_string(column) + " 10 20 210";
      sample.contents.push_back(content + " ET" + (frame.empty() ? "" : " Q") + " q 0.6 g " + marker + " re f Q");
    }
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  constexpr float kHalfWidestGlyph = 5;
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72), after = render(result.Output(), 72);
    for (size_t i = 0; i < sample.contents.size(); ++i) {
      SCOPED_TRACE(sample.contents[i].substr(0, 60));
      const float at = kColumns[i % std::size(kColumns)];
      const Lines& lines = kLines[i / std::size(kColumns)];
      const CQX_RectF column = lines.turned ? CQX_RectF(10, 250, at, at + 20) : CQX_RectF(at, at + 20, 10, 220);
      EXPECT_EQ(CountChangesOutside(before.at(i), after.at(i), column, kHalfWidestGlyph, 48), 0u);
    }
  }
  // mutool sums in single precision, where a glyph on no pixel's edge can still move: it places each glyph that stays
  // where it did, to the last digit that it reports.
  std::set<std::pair<int, std::string>> before;
  for (const test::TracedGlyph& glyph : test::TraceGlyphs(result.Input()))
    before.emplace(glyph.page, glyph.report);
  std::vector<int> moved(sample.contents.size());
  const std::vector<test::TracedGlyph> after = test::TraceGlyphs(result.Output());
  EXPECT_GT(after.size(), before.size() / 3);
  for (const test::TracedGlyph& glyph : after)
    moved.at(glyph.page - 1) += !before.contains({glyph.page, glyph.report});
  for (size_t i = 0; i < sample.contents.size(); ++i)
    EXPECT_EQ(moved[i], 0) << sample.contents[i].substr(0, 60);
}

// Lines of 7-point Courier from (20, 780) down, 8 apart in text space, each placed as one way of placing text does.
struct PlacedLines {
  const char* name;
  // Starts the first line, inside BT.
  std::string begin;
  // Line n, from 0, at `y` in text space.
  std::string (*line)(int n, const std::string& text, int y);
  // Text space of the lines in the page's, which the markers are given in too.
  std::string frame = "1 0 0 1 0 0";
  double advance = 4.2;
  // What the page writes before the lines.
  std::string before = "";
  bool in_form = false;
  // The markers cover each marked line whole, rather than a few letters of it.
  bool covers_marked_lines = false;
  // The form's own matrix, which is then the frame.
  std::string form_matrix = "";
  // The form is a transparency group, painted at half opacity.
  bool in_group = false;
};

std::string Shown(const std::string& text) {
  return "(" + text + ")";
}

// The move to word k of line n, in thousandths of a point, for lines of ten words each placed by a move: they differ
// from line to line.
int WordMove(int n, int k) {
  return 50000 + (n * 31 + k * 17 + n * k * 7) % 41 * 83;
}

std::string InThousandths(int value) {
  const std::string thousandths = std::to_string(1000 + std::abs(value) % 1000).substr(1);
  return (value < 0 ? "-" : "") + std::to_string(std::abs(value) / 1000) + "." + thousandths;
}

// Line n, after a move back to the start of the line before it and down, of words each placed by a move.
std::string WordsPlacedByMoves(int n, const std::string& text, int) {
  int back = 0;
  for (int k = 0; n && k < 9; ++k)
    back -= WordMove(n - 1, k);
  std::string line = n ? InThousandths(back) + " -8 Td " : "";
  for (int k = 0; k < 10; ++k)
    line += (k ? InThousandths(WordMove(n, k - 1)) + " 0 Td " : "") + Shown(text.substr(12 * k, 12)) + " Tj ";
  return line;
}

const PlacedLines kPlacedLines[] = {
    {"Moves", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; }},
    {"Leading", "8 TL 20 780 Td",
     [](int n, const std::string& text, int) {
       const char* const shows[] = {" Tj", " '", " \""};
       return std::string(n % 3 == 0 ? "T* " : n % 3 == 2 ? "0 0 " : "") + Shown(text) + shows[n % 3];
     }},
    {"TextMatrices", "8 TL",
     [](int n, const std::string& text, int y) {
       return (n % 2 ? "T* " : "1 0 0 1 20 " + std::to_string(y) + " Tm ") + Shown(text) + " Tj";
     }},
    {"TurnedAndScaled", "0 .75 -.75 0 600 0 Tm 8 TL 20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "T* " : "") + Shown(text) + " Tj"; }, "0 .75 -.75 0 600 0"},
    {"UnderAMatrix", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".9 0 0 .95 10.3 20.1", 4.2, ".9 0 0 .95 10.3 20.1 cm"},
    {"ClippingUnderAMatrix", "4 Tr 20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".9 0 0 .95 10.3 20.1", 4.2, ".9 0 0 .95 10.3 20.1 cm"},
    {"InAForm", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; }, "1 0 0 1 0 0",
     4.2, "", true},
    {"InAScaledForm", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".8 0 0 .8 30.5 60", 4.2, "", true, false, ".8 0 0 .8 30.5 60"},
    {"InATurnedForm", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".9 .05 -.05 .9 45 -20", 4.2, "", true, false, ".9 .05 -.05 .9 45 -20"},
    {"InATurnedGroup", "20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".9 .05 -.05 .9 45 -20", 4.2, "", true, false, ".9 .05 -.05 .9 45 -20", true},
    {"KernedAndInRuns", "20 780 Td",
     [](int n, const std::string& text, int) {
       const std::string first = text.substr(0, 40), second = text.substr(40, 40), third = text.substr(80);
       return (n ? "0 -8 Td [-50 " : "[-50 ") + Shown(first) + " -120 " + Shown(second) + " 35] TJ " + Shown(third) +
              " Tj";
     }},
    {"ManyDigits", "20.0000022 780.000003 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8.0000012 Td " : "") + Shown(text) + " Tj"; }},
    {"Spacing", "90 Tz .4 Tc 1.5 Tw 8 TL 20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "T* " : "") + Shown(text) + " Tj"; }, "1 0 0 1 0 0", 4.14},
    {"LeadingPastCutLines", ".9 0 0 .9 10.3 20.1 Tm 8 TL 20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "T* " : "") + Shown(text) + " Tj"; }, ".9 0 0 .9 10.3 20.1",
     4.2, "", false, true},
    {"MovesPastCutLines", ".9 0 0 .9 10.3 20.1 Tm 20 780 Td",
     [](int n, const std::string& text, int) { return (n ? "0 -8 Td " : "") + Shown(text) + " Tj"; },
     ".9 0 0 .9 10.3 20.1", 4.2, "", false, true},
    {"ColumnsPastCutLines", ".9 0 0 .9 10.3 20.1 Tm 20 780 Td",
     [](int n, const std::string& text, int) {
       return (n ? "-336 -8 Td " : "") + Shown(text.substr(0, 40)) + " Tj 168 0 Td " + Shown(text.substr(40, 40)) +
              " Tj 168 0 Td " + Shown(text.substr(80)) + " Tj";
     },
     ".9 0 0 .9 10.3 20.1", 4.2, "", false, true},
    {"WordsPastCutLines", ".9 0 0 .9 10.3 20.1 Tm 20 780 Td", WordsPlacedByMoves, ".9 0 0 .9 10.3 20.1", 4.2, "", false,
     true},
    {"WordsPastTurnedCutLines", "0 .75 -.75 0 600 0 Tm 20 780 Td", WordsPlacedByMoves, "0 .75 -.75 0 600 0", 4.2, "",
     false, true},
    {"WordsPastSlantedCutLines", ".75 0 .15 .75 10 150 Tm 20 780 Td", WordsPlacedByMoves, ".75 0 .15 .75 10 150", 4.2,
     "", false, true},
};

void PrintTo(const PlacedLines& lines, std::ostream* out) {
  *out << lines.name;
}

class UntouchedLines : public testing::TestWithParam<PlacedLines> {};

// The words of the lines that no marker touches lie where they were, to the last bit that poppler reports when it
// reports a millionth of a point, and their glyphs where mutool put them: every line after a cut is placed where the
// content's own moves put it, also past lines cut out whole.
TEST_P(UntouchedLines, StayWherePopplerPutThem) {
  constexpr int kLines = 31, kMarkersPerLine = 6, kLength = 125;
  const PlacedLines& placed = GetParam();
  std::mt19937 random(11);
  std::string lines = "BT /F 7 Tf " + placed.begin + "\n", markers;
  for (int n = 0; n < kLines; ++n) {
    std::string text;
    for (int i = 0; i < kLength; ++i)
      text += "abcdefghijklmnopqrstuvwxyz    "[random() % 30];
    const int y = 780 - 8 * n;
    lines += placed.line(n, text, y) + "\n";
    for (int i = 0; n % 2 == 0 && i < kMarkersPerLine; ++i) {
      const double x = placed.covers_marked_lines ? 15 : 20 + placed.advance * (random() % kLength) + 0.6;
      markers += " q " + placed.frame + " cm 0.6 g " + std::to_string(x) + " " + std::to_string(y - 1) +
                 (placed.covers_marked_lines ? " 540 5" : " 3 5") + " re f Q";
    }
  }
  lines += "ET";
  Sample sample;
  sample.page_entries = "/MediaBox [0 0 612 792]";
  if (placed.in_form) {
    sample.resources = "/Font << /F 4 0 R >> /XObject << /Fm 5 0 R >> /ExtGState << /H << /ca .5 >> >>";
    const std::string matrix = placed.form_matrix.empty() ? "" : " /Matrix [" + placed.form_matrix + "]";
    const std::string group = placed.in_group ? " /Group << /S /Transparency >>" : "";
    sample.more = {StreamObject(
        "/Subtype /Form /BBox [0 0 612 792]" + matrix + group + " /Resources << /Font << /F 4 0 R >> >>", lines)};
    sample.contents = {(placed.in_group ? "/H gs " : "") + std::string("/Fm Do") + markers};
  } else {
    sample.contents = {"q " + placed.before + " " + lines + " Q" + markers};
  }
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());

  std::istringstream frame(placed.frame);
  CQX_AffineMatrix to_page;
  frame >> to_page.a >> to_page.b >> to_page.c >> to_page.d >> to_page.e >> to_page.f;
  const CQX_AffineMatrix to_text = to_page.Inverse();
  // pdftotext writes six decimals, which at this resolution are a millionth of a point.
  constexpr double kScale = 1e6;
  const auto words = [&](const std::string& path) {
    const std::string listing = test::ToolOutput({"pdftotext", "-q", "-r", "72000000", "-bbox", path, "-"});
    const std::regex word_box(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">[^<]*</word>)re");
    std::vector<std::string> untouched;
    for (std::sregex_iterator it(listing.begin(), listing.end(), word_box), end; it != end; ++it) {
      const auto at = [&](int group) { return std::stod(it->str(group)) / kScale; };
      const PointF center = to_text.Transform({float((at(1) + at(3)) / 2), float(792 - (at(2) + at(4)) / 2)});
      if (std::lround((780 - center.y) / 8) % 2 != 0)
        untouched.push_back(it->str(0));
    }
    // Lines cut out whole can change the order in which pdftotext reads the rest.
    std::ranges::sort(untouched);
    return untouched;
  };
  // mutool sums in single precision, and reports where it places each glyph to the last bit that it computes.
  const auto moved_glyphs = [](const std::string& from, const std::string& to) {
    std::set<std::string> before;
    for (const test::TracedGlyph& glyph : test::TraceGlyphs(from))
      before.insert(glyph.report);
    const std::vector<test::TracedGlyph> after = test::TraceGlyphs(to);
    EXPECT_GT(after.size(), before.size() / 3);
    return std::ranges::count_if(after, [&](const test::TracedGlyph& glyph) { return !before.contains(glyph.report); });
  };
  const test::ScratchFolder folder;
  test::ToolOutput({test::ProgramPath("halvane-probe"), "regenerate", result.Input(), folder.Path("regenerated.pdf")});
  const std::vector<std::string> before = words(result.Input()), regenerated = words(folder.Path("regenerated.pdf"));
  EXPECT_GT(before.size(), kLines / 2 * 10u);
  EXPECT_EQ(regenerated, before);
  EXPECT_EQ(words(result.Output()), regenerated);
  EXPECT_EQ(moved_glyphs(result.Input(), folder.Path("regenerated.pdf")), 0);
  EXPECT_EQ(moved_glyphs(result.Input(), result.Output()), 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, UntouchedLines, testing::ValuesIn(kPlacedLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
