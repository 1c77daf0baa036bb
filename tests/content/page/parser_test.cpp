#include <gmock/gmock.h>

#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/parser/content_interpreter.h"
#include "content/page/parser/content_loader.h"
#include "core/platform/pause.h"
#include "document/filters/stream_decoding.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"
#include "tests/support/test_page.h"
#include "tests/support/tool.h"

namespace {

using namespace std::string_literals;

std::string Repeated(std::string_view text, size_t times) {
  std::string result;
  while (times-- > 0)
    result += text;
  return result;
}

std::string Deflated(const std::string& data) {
  InitPdfLibrary();
  return test::AsText(PDF_FlateEncode(test::AsBytes(data))->Span());
}

std::string Form(std::string_view content, const std::string& entries = "") {
  return StreamObject("/Subtype /Form /BBox [0 0 100 100] " + entries, content);
}

std::string CodesOf(const VUZE_TextObject& text) {
  std::string codes;
  for (const TextItem& item : text.items())
    codes += item.IsKerning() ? '|' : static_cast<char>(item.code);
  return codes;
}

TEST(ContentParser, ReadsStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {R"((a(b)\)\101\0053\q) Tj)", "a(b))A\0053q"},
      {"(a\\\r\nb)Tj", "ab"},
      {"<41 42 4>Tj", "AB@"},
      // Bytes that are no digits nor white space are read as 0.
      {"<4G3%1>Tj", "@0\x10"},
      // Each number of a row is an adjustment of its own.
      {"[(a)-1 2()/N[(x)](b)3]TJ", "a||b"},
      {"[(a) 1 Tc (b)]TJ", "a|b"},
      // mutool shows it where a dictionary is open in the array, and drops an array alone with the operator in it.
      {"[ << (open) Tj", "open"},
      {"(no) unknown % (comment) Tj\n(yes)\x80Tj", "yes"},
      {"(" + std::string(40000, 'x') + ") Tj", std::string(40000, 'x')},
  };
  for (const auto& [content, codes] : cases) {
    TestPage test("BT /F#31 9 Tf " + content);
    ASSERT_EQ(test.page.ObjectCount(), 1u) << content;
    EXPECT_EQ(CodesOf(test.At<VUZE_TextObject>(0)), codes);
    EXPECT_FALSE(test.page.issues.missing_resource);
  }
}

// poppler shows nothing after a container that is left open, and mutool no text in a dictionary left open.
TEST(ContentParser, ShowsNoTextInADictionaryLeftOpen) {
  EXPECT_EQ(TestPage("BT /F1 10 Tf 20 20 Td << (a) Tj /K (b) ' [(c)] TJ ET").page.ObjectCount(), 0u);
  TestPage in_array("BT /F1 10 Tf 20 20 Td [<< (d) Tj ET");
  ASSERT_EQ(in_array.page.ObjectCount(), 1u);
  EXPECT_EQ(CodesOf(in_array.At<VUZE_TextObject>(0)), "d");
}

// poppler stops the page at "1 rg"; from there mutool alone draws, with zeros for missing operands and the first of
// those beyond the count.
TEST(ContentParser, ReadsOperatorsWithWrongOperandCountsAsMutoolPastPopplersStopAndGoesOn) {
  TestPage test("0 1 0 rg 1 1 1 1 1 k 1 rg 1 2 3 m 5 5 m 9 l 1 2 c 6 7 l 4 1 2 3 4 re 8 8 m f Q Q 0 0 1 1 re S");
  ASSERT_EQ(test.page.ObjectCount(), 2u);
  EXPECT_TRUE(test.page.IsComplete());
  const auto& path = test.At<VUZE_PathObject>(0);
  EXPECT_EQ(path.color_state->fill.rgb, 0x0000FFu);
  EXPECT_EQ(path.path.GetPointCount(), 11);
  EXPECT_EQ(path.bbox, CQX_RectF(0, 9, 0, 7));
  EXPECT_TRUE(path.after_poppler_stop);
}

// mutool takes the numbers after the last null or boolean in turn, with zeros for those missing, and poppler the last
// operands or none.
TEST(ContentParser, NotesOperandsThatViewersReadOtherwise) {
  for (const char* content :
       {"1 0 0 1 20 20 2 0 0 2 0 0 cm", "1 0 0 1 20 /X cm", "BT 10 20 30 60 Td ET",
        "BT 1 0 0 1 10 20 1 0 0 1 30 60 Tm ET", "[10 5] 3 [2 2] 0 d", "BT /F 20 /F 40 Tf ET", "BT 200 100 Tz ET",
        "1 0 J", "BT 20 null 30 Td ET", "BT /F1 /F2 20 Tf ET", "BT /F1 20 Tf (a) Tj 20 150 null Td ET",
        // A clip of two readings, and text after a clip to a lone move that poppler skips.
        "10 10 30 30 60 60 20 20 re W n", "q 0 0 /P m W n BT /F1 10 Tf 20 20 Td (a) Tj ET Q",
        // mutool takes the first name, as of a Tf.
        "/X /Y Do", "/X 5 Do", "/X (s) Do", "/A /B gs", "/DeviceRGB /DeviceGray cs", "/P /Q CS", "/S /T sh"}) {
    EXPECT_TRUE(TestPage(content).page.issues.disputed_operands) << content;
  }
  // Past the stop at "1 0 0 1 20 cm" only mutool's reading counts; device colours carry both readings; neither viewer
  // shows the flatness, or d0 outside a glyph. Where mutool's numbers after names, strings, arrays, a null or a boolean
  // are poppler's last operands, both read them alike, and a move by nothing that poppler skips at its line's start
  // moves neither.
  for (const char* content : {"1 0 0 1 20 20 cm 0 0 5 5 re f",
                              "1 0 0 1 20 cm 1 2 3 w",
                              "1 0 0 0 0 1 rg",
                              "1 2 i",
                              "1 2 3 d0",
                              "/DeviceRGB cs 1 0 0 0 1 0 sc",
                              "BT /F 20 Tf (a) (b) Tj [(c)] [(d)] TJ ET",
                              "[10 5] 0 d 2 w 1 0 0 rg 5 f",
                              "/DeviceRGB cs 1 0 0 sc",
                              "[10 5] 0 [2 2] 0 d",
                              "/X 20 30 m (s) [1] 40 50 l S",
                              "7 null 1 0 0 1 20 20 cm",
                              "BT 20 150 null Td ET",
                              "BT 8 true 20 150 Td (x) /F2 20 Tf ET",
                              "(s) 1 0 0 rg /DeviceRGB cs 1 (x) 0 1 sc",
                              "BT 5 false 20 150 Td 0 -10 Td (a) Tj (y) 1 2 (x) \" ET",
                              "/X /X Do",
                              "(s) /X Do",
                              "/A /B /A gs",
                              "1 0 0 1 20 cm /X /Y Do"}) {
    EXPECT_FALSE(TestPage(content).page.issues.disputed_operands) << content;
  }
  // Neither shows text without a string or array, and a ' or " without a string moves mutool alone to the next line,
  // as in a font that the page lacks.
  TestPage text("BT /F1 10 Tf 20 20 Td /N Tj [(x)] Tj (y) [(z)] TJ 12 TL /N ' 2 1 /N \" (w) Tj ET");
  ASSERT_EQ(text.page.ObjectCount(), 2u);
  EXPECT_EQ(CodesOf(text.At<VUZE_TextObject>(0)), "z");
  EXPECT_FLOAT_EQ(text.At<VUZE_TextObject>(1).origin().y, -4);
  EXPECT_TRUE(text.At<VUZE_TextObject>(1).poppler_origin);
  EXPECT_FALSE(text.page.issues.disputed_operands);
}

// Where viewers read the operands of a path's operators or of w otherwise, each reading is a path of its own, which the
// other viewer does not draw: poppler's first. A path drawn alike is one, whatever the width where it only fills.
TEST(ContentParser, DrawsEachViewersReadingOfAPathWhereTheyReadItsOperandsOtherwise) {
  using DrawnBy = VUZE_GraphicsObject::DrawnBy;
  struct Path {
    DrawnBy drawn_by;
    CQX_RectF box;
    float width = 1;
  };
  const struct {
    const char* content;
    std::vector<Path> paths;
  } kCases[] = {
      {"10 10 30 30 60 60 20 20 re f",
       {{DrawnBy::Poppler, CQX_RectF(60, 80, 60, 80)}, {DrawnBy::Mutool, CQX_RectF(10, 40, 10, 40)}}},
      {"10 10 m 150 20 30 180 l 0 90 l f",
       {{DrawnBy::Poppler, CQX_RectF(0, 30, 10, 180)}, {DrawnBy::Mutool, CQX_RectF(0, 150, 10, 90)}}},
      {"1 (x) 2 3 4 re f", {{DrawnBy::Mutool, CQX_RectF(1, 4, 2, 6)}}},
      {"0 0 m 1 0 0 1 /X 20 30 l 0 30 l h f",
       {{DrawnBy::Poppler, CQX_RectF(0, 20, 0, 30)}, {DrawnBy::Mutool, CQX_RectF(0, 1, 0, 30)}}},
      {"20 50 60 20re f", {{DrawnBy::Poppler, CQX_RectF(20, 80, 50, 70)}}},
      {"20 50 m 60 true 70 80 90 l 20 70 l f",
       {{DrawnBy::Poppler, CQX_RectF(20, 80, 50, 90)}, {DrawnBy::Mutool, CQX_RectF(20, 70, 50, 80)}}},
      {"0 0 m 9 (s) 9 0 0 9 9 9 c f",
       {{DrawnBy::Poppler, CQX_RectF(0, 9, 0, 9)}, {DrawnBy::Mutool, CQX_RectF(0, 9, 0, 9)}}},
      {"20 2 w 0 0 10 10 re S",
       {{DrawnBy::Poppler, CQX_RectF(0, 10, 0, 10), 2}, {DrawnBy::Mutool, CQX_RectF(0, 10, 0, 10), 20}}},
      {"3 w 2 3 null w 0 0 10 10 re S",
       {{DrawnBy::Poppler, CQX_RectF(0, 10, 0, 10), 3}, {DrawnBy::Mutool, CQX_RectF(0, 10, 0, 10), 0}}},
      {"3 w 5w 0 0 10 10 re S",
       {{DrawnBy::Poppler, CQX_RectF(0, 10, 0, 10), 5}, {DrawnBy::Mutool, CQX_RectF(0, 10, 0, 10), 3}}},
      {"q 20 2 w Q 0 0 10 10 re S", {{DrawnBy::Both, CQX_RectF(0, 10, 0, 10)}}},
      {"20 2 w 0 0 10 10 re f", {{DrawnBy::Both, CQX_RectF(0, 10, 0, 10), 2}}},
      {"20 2 w 4 w 0 0 10 10 re S", {{DrawnBy::Both, CQX_RectF(0, 10, 0, 10), 4}}},
      // After a rectangle mutool compares the next segment with the path's last move, or the origin: a line level with
      // it goes level from the rectangle's start, one to it is dropped (and a curve from it leaves from the start).
      {"10 20 m 200 200 50 50 re 300 20 l f",
       {{DrawnBy::Poppler, CQX_RectF(200, 300, 20, 250)}, {DrawnBy::Mutool, CQX_RectF(200, 300, 200, 250)}}},
      {"200 200 50 50 re 0 100 l f",
       {{DrawnBy::Poppler, CQX_RectF(0, 250, 100, 250)}, {DrawnBy::Mutool, CQX_RectF(200, 250, 100, 250)}}},
      {"10 20 m 200 200 50 50 re 10 20 l 300 300 l f",
       {{DrawnBy::Poppler, CQX_RectF(10, 300, 20, 300)}, {DrawnBy::Mutool, CQX_RectF(200, 300, 200, 300)}}},
      {"10 20 m 200 200 50 50 re 300 30 l 10 20 20 20 30 30 c 0 20 l f", {{DrawnBy::Both, CQX_RectF(0, 300, 20, 250)}}},
      {"10 20 m 200 200 50 50 re 10 30 m 300 20 l f", {{DrawnBy::Both, CQX_RectF(10, 300, 20, 250)}}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.content);
    TestPage test(row.content);
    ASSERT_EQ(test.page.ObjectCount(), row.paths.size());
    EXPECT_FALSE(test.page.issues.disputed_operands);
    for (size_t i = 0; i < row.paths.size(); ++i) {
      const auto& path = test.At<VUZE_PathObject>(i);
      EXPECT_EQ(path.drawn_by, row.paths[i].drawn_by) << i;
      EXPECT_EQ(path.path.GetBoundingBox(), row.paths[i].box) << i;
      EXPECT_EQ(path.stroke_state->line_width, row.paths[i].width) << i;
    }
  }
}

// Text and forms drawn in a width that viewers read otherwise carry mutool's beside poppler's, which the stroke state
// holds, and a form's content draws its paths in each; a width that both read alike ends it.
TEST(ContentParser, KeepsMutoolsLineWidthBesidePopplersForTextAndForms) {
  const struct {
    const char* content;
    std::optional<float> mutool;
    float poppler;
  } kCases[] = {
      {"20 2 w BT /F1 10 Tf 1 Tr 20 20 Td (a) Tj ET", 20, 2},
      {"3 w 5w BT /F1 10 Tf 2 Tr 20 20 Td (a) Tj ET", 3, 5},
      {"20 2 w /Fm Do", 20, 2},
      {"20 2 w 4 w /Fm Do", std::nullopt, 4},
      {"q 20 2 w Q BT /F1 10 Tf 1 Tr 20 20 Td (a) Tj ET", std::nullopt, 1},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.content);
    TestPage test(row.content, "/XObject <</Fm 5 0 R>>", {Form("0 0 m 5 5 l S")});
    EXPECT_FALSE(test.page.issues.disputed_operands);
    ASSERT_EQ(test.page.ObjectCount(), 1u);
    const auto& object = static_cast<const VUZE_TextStateObject&>(test.ObjectAt(0));
    EXPECT_EQ(object.mutool_line_width, row.mutool);
    EXPECT_EQ(object.stroke_state->line_width, row.poppler);
    if (const auto* form = object.As<VUZE_FormObject>()) {
      std::vector<std::pair<VUZE_GraphicsObject::DrawnBy, float>> paths;
      for (const VUZE_GraphicsObject& inner : form->form->objects())
        paths.emplace_back(inner.drawn_by, inner.stroke_state->line_width);
      EXPECT_EQ(paths.size(), row.mutool ? 2u : 1u);
      EXPECT_EQ(paths.back().second, row.mutool.value_or(row.poppler));
    }
  }
}

// mutool draws nothing after a clip to a lone move that poppler skips, till the Q: poppler alone draws the forms and
// images there, but for a form in a text block, and the content of such a form is drawn by both within it.
TEST(ContentParser, DrawsFormsAndImagesThatMutoolClipsAwayAsPopplersAlone) {
  using DrawnBy = VUZE_GraphicsObject::DrawnBy;
  const struct {
    const char* content;
    std::vector<DrawnBy> drawn_by;
    bool disputed = false;
  } kCases[] = {
      {"q 0 0 /P m W n /Fm Do BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q /Fm Do",
       {DrawnBy::Poppler, DrawnBy::Poppler, DrawnBy::Both}},
      {"q 20 (s) m W n /Fm Do Q", {DrawnBy::Poppler}},
      {"q 0 0 m W n /Fm Do Q", {DrawnBy::Both}},
      {"q 0 0 /P m W n BT /F1 10 Tf /Fm Do ET Q", {DrawnBy::Both}, true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.content);
    TestPage test(row.content, "/XObject <</Fm 5 0 R>>", {Form("0 0 m 5 5 l S")});
    EXPECT_EQ(test.page.issues.disputed_operands, row.disputed);
    ASSERT_EQ(test.page.ObjectCount(), row.drawn_by.size());
    for (size_t i = 0; i < row.drawn_by.size(); ++i) {
      const VUZE_GraphicsObject& object = test.ObjectAt(i);
      EXPECT_EQ(object.drawn_by, row.drawn_by[i]) << i;
      if (const auto* form = object.As<VUZE_FormObject>()) {
        ASSERT_EQ(form->form->ObjectCount(), 1u);
        for (const VUZE_GraphicsObject& inner : form->form->objects())
          EXPECT_EQ(inner.drawn_by, DrawnBy::Both);
      }
    }
  }
}

// mutool takes a word that begins like a number whole, as one number or an unknown operator; poppler ends a number at
// a sign after its start, at a second point and at a letter, and passes over minus signs after the point. Where the
// operator then reads otherwise in mutool, the page notes it; `--20` is -20 in both.
TEST(ContentParser, ReadsWordsThatBeginLikeNumbersAsPopplerAndNotesThoseThatMutoolReadsOtherwise) {
  const struct {
    std::string content;
    float left;
    bool disputed;
  } cases[] = {
      {"20 50 60 20 re f", 20, false},       {"+20 50 60 20 re f", 20, false},
      {"-.5 50 60 20 re f", -0.5, false},    {"20. 50 60 20 re f", 20, false},
      {"- 50 60 20 re f", 0, false},         {"--20 50 60 20 re f", -20, false},
      {"+-20 50 60 20 re f", -20, true},     {"-+20 50 60 20 re f", 20, true},
      {"20-5 50 60 20 re f", -5, true},      {"2+0 50 60 20 re f", 0, true},
      {"20.5.5 50 60 20 re f", 0.5, true},   {".-5 50 60 20 re f", 0.5, true},
      {"20.5-3 50 60 20 re f", 20.53, true}, {std::string(254, '0') + "20 50 60 20 re f", 20, true},
      {"20.5+1 50 60 20 re f", 1, true},     {"20 50 60 20re f", 20, true},
  };
  for (const auto& [content, left, disputed] : cases) {
    TestPage test(content);
    ASSERT_GE(test.page.ObjectCount(), 1u) << content;
    const auto& poppler = test.At<VUZE_PathObject>(0);
    EXPECT_NEAR(poppler.bbox.left, left, 1e-5) << content;
    // mutool's reading of the operator is a path of its own, or none where mutool drops its operands.
    const bool too_long = content.size() > 255;
    EXPECT_EQ(poppler.drawn_by != VUZE_GraphicsObject::DrawnBy::Both, disputed && !too_long) << content;
    EXPECT_EQ(test.page.issues.disputed_words, too_long) << content;
    EXPECT_FALSE(test.page.issues.disputed_operands) << content;
  }
}

// A word that mutool reads as an unknown operator, and poppler as numbers and an operator, leaves mutool's colour as it
// was and stops poppler where that operator has too few; past the stop, mutool's reading of such a word counts. A word
// that mutool reads as another number gives its colour beside poppler's. A grey that mutool kept is written in the
// family of poppler's new colour, as mutool shows it there; a colour of another family cannot be written for both: the
// colour is poppler's, and the page notes it.
TEST(ContentParser, KeepsBothReadingsOfWordsThatBeginLikeNumbers) {
  const struct {
    const char* content;
    uint32_t rgb;  // poppler's.
    MutoolColor mutool;
    bool stops;
    bool disputed = false;
  } kCases[] = {
      {"0 0 1rg", 0xFF0000, {{0, 0, 0}, 3}, false},
      {"1 0 0 rg 0 1 0 rg 0 0 1rg", 0xFF0000, {{0, 1, 0}, 3}, false},
      {"0.6 0 0 0 k 0 1 0 0k", 0x8D01EC, {{0.6F, 0, 0, 0}, 4}, false},
      {"1-0 g", 0x000000, {{1}, 1}, false},
      {"2.5.5 g", 0x808080, {{0}, 1}, false},
      {"0 0 1 rg --1 g", 0x000000, {}, false},
      {"0 1rg", 0x000000, {}, true},
      {"BT 5Td ET 0 0 1rg", 0x000000, {}, true},
      {"j 1 --1 0 rg", 0x0000FF, {}, true},
      {"0 0 1 rg 1e1", 0xFF0000, {}, false},
      {"0 1 0 0k", 0x8D01EC, {{0, 0, 0, 1}, 4}, false},
      {"0.25 g 0 1 0 0k", 0x8D01EC, {{0, 0, 0, 0.75F}, 4}, false},
      {"0 0.25 1 rg 0 1 0 0k", 0x8D01EC, {{1, 0.75F, 0, 0}, 4}, false},
      {"0 1 0 0 k 0 0 1rg", 0xFF0000, {}, false, true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.content);
    TestPage test(std::string(row.content) + " 0 0 5 5 re f");
    ASSERT_EQ(test.page.ObjectCount(), 1u);
    const auto& path = test.At<VUZE_PathObject>(0);
    EXPECT_EQ(path.color_state->fill.rgb, row.rgb);
    EXPECT_EQ(*path.color_state->fill.mutool, row.mutool);
    EXPECT_EQ(path.after_poppler_stop, row.stops);
    EXPECT_EQ(test.page.issues.disputed_operands || test.page.issues.disputed_words, row.disputed);
  }
}

// poppler takes a path's current point as its text position, and mutool goes on by the text matrix that a form drawn in
// the block left; a move of the line ends the first, a Tm both. Where the form left a matrix of another linear part,
// no offset takes poppler to its place.
TEST(ContentParser, NotesTextThatViewersPlaceOtherwiseAfterAPathOrAFormInItsBlock) {
  const struct {
    const char* content;
    const char* form;
    bool at_path_point;
    bool at_form_place;
    bool at_form_matrix;
  } cases[] = {
      {"BT /F1 10 Tf 20 20 Td (a) Tj 50 60 m 70 80 l S (b) Tj ET", "", true, false, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj 50 60 10 10 re f 0 -12 Td (b) Tj ET", "", false, false, false},
      {"BT /F1 10 Tf 50 60 m n 20 20 Td (a) Tj ET", "", false, false, false},
      {"50 60 m 70 80 l S BT /F1 10 Tf (a) Tj ET", "", false, false, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do (b) Tj ET", "BT 5 5 Td ET", false, true, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do 0 -12 Td (b) Tj ET", "BT /F1 10 Tf (x) Tj ET", false, true, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do 1 0 0 1 20 8 Tm (b) Tj ET", "BT 5 5 Td ET", false, false, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do (b) Tj ET", "0 0 5 5 re f", false, false, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj ET /Fm Do BT (b) Tj ET", "BT 5 5 Td ET", false, false, false},
      {"BT /F1 10 Tf /Fm Do (b) Tj ET", "BT ET", false, false, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do (b) Tj ET", "BT 2 0 0 2 5 5 Tm ET", false, true, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj /Fm Do (b) Tj /Fm Do (c) Tj ET", "BT 0 1 -1 0 5 5 Tm ET", false, true, false},
      {"BT 7 Tr /F1 10 Tf 20 20 Td (a) Tj /Fm Do (b) Tj ET", "BT 2 0 0 2 5 5 Tm ET", false, true, true},
      {"BT /F1 10 Tf 2 0 0 2 20 20 Tm (a) Tj /Fm Do (b) Tj ET", "0 -12 Td", false, true, false},
      {"BT /F1 10 Tf 20 20 Td (a) Tj 50 60 m 70 80 l S /Fm Do (b) Tj ET", "BT 5 5 Td ET", true, false, true},
  };
  for (const auto& [content, form, at_path_point, at_form_place, at_form_matrix] : cases) {
    TestPage test(content, "/XObject <</Fm 5 0 R>>", {Form(form)});
    EXPECT_EQ(test.page.issues.text_at_path_point, at_path_point) << content;
    EXPECT_EQ(test.page.issues.text_at_form_place, at_form_place) << content << " " << form;
    EXPECT_EQ(test.page.issues.text_at_form_matrix, at_form_matrix) << content << " " << form;
  }
}

// mutool draws the text that it gathered in a block since the last cm or Q within a form drawn there, under the form's
// matrix and the CTM in force at it.
TEST(ContentParser, NotesTextThatMutoolDrawsUnderTheMatrixOfAFormAfterIt) {
  const struct {
    const char* content;
    const char* entries;
    bool noted;
  } cases[] = {
      {"BT /F1 10 Tf (a) Tj /Fm Do ET", "/Matrix [1 0 0 1 5 5]", true},
      {"BT /F1 10 Tf (a) Tj q /Fm Do Q ET", "/Matrix [2 0 0 2 0 0]", true},
      {"BT /F1 10 Tf (a) Tj 1 0 0 1 0 0 cm /Fm Do ET", "/Matrix [1 0 0 1 5 5]", false},
      {"BT /F1 10 Tf q 2 0 0 2 0 0 cm (a) Tj Q /Fm Do ET", "", false},
      {"BT /F1 10 Tf q 2 0 0 2 0 0 cm (a) Tj /Fm Do Q ET", "", false},
      {"BT /F1 10 Tf q (a) Tj 2 0 0 2 0 0 cm (b) Tj /Fm Do Q ET", "/Matrix [1 0 0 1 0 0]", false},
      {"BT /F1 10 Tf (a) Tj /Fm Do ET", "", false},
      {"BT /F1 10 Tf (a) Tj ET /Fm Do", "/Matrix [1 0 0 1 5 5]", false},
      // A path that paints draws it first.
      {"BT /F1 10 Tf (a) Tj 0 0 5 5 re f /Fm Do ET", "/Matrix [1 0 0 1 5 5]", false},
      {"BT /F1 10 Tf (a) Tj 0 0 5 5 re n /Fm Do ET", "/Matrix [1 0 0 1 5 5]", true},
  };
  for (const auto& [content, entries, noted] : cases) {
    TestPage test(content, "/XObject <</Fm 5 0 R>>", {Form("0 0 5 5 re f", entries)});
    EXPECT_EQ(test.page.issues.text_under_form_matrix, noted) << content << " " << entries;
  }
}

// A form of no matrix leaves that text gathered, for a form of a matrix that it draws before anything there draws the
// text; the form drawn in the block keeps it, and its first run.
TEST(ContentParser, NotesTextThatMutoolDrawsUnderTheMatrixOfAFormThatAFormAfterItDraws) {
  const struct {
    const char* outer;
    bool noted;
  } cases[] = {
      {"/In Do", true},
      {"q /In Do Q", true},
      {"/Out Do", true},
      {"0 0 5 5 re f /In Do", false},
      {"1 0 0 1 0 0 cm /In Do", false},
      {"q Q /In Do", false},
      {"BT /F1 10 Tf (x) Tj ET /In Do", false},
      {"/Plain Do /In Do", false},
  };
  for (const auto& [outer, noted] : cases) {
    for (const bool as_objects : {true, false}) {
      SCOPED_TRACE(std::string(outer) + (as_objects ? " as objects" : " in place"));
      const std::string resources = " /Resources <</XObject <</In 6 0 R /Out 7 0 R /Plain 8 0 R>> >>";
      TestPage test("BT /F1 10 Tf 20 20 Td (a) Tj (b) Tj /Fm Do ET", "/XObject <</Fm 5 0 R>>",
                    {Form(outer, resources), Form("0 0 5 5 re f", "/Matrix [2 0 0 2 5 5]"), Form("/In Do", resources),
                     Form("", resources)},
                    ParseOptions{.forms_as_objects = as_objects});
      EXPECT_EQ(test.page.issues.text_under_form_matrix, noted);
      if (noted) {
        EXPECT_EQ(test.page.issues.text_under_form_matrix_at, (PointF{20, 20}));
      }
      if (!as_objects)
        continue;
      const auto& form = test.At<VUZE_FormObject>(2);
      ASSERT_EQ(form.draws_text_of_block.has_value(), noted);
      if (noted) {
        EXPECT_EQ(form.draws_text_of_block->first_run, 0);
      }
    }
  }
}

// mutool applies the clip of the text that clipped in a text block at an operator there that sets a colour, a line
// style or the CTM, or within a q level or a form, clips what it draws after it by it, and takes no text that clips in
// a form drawn there into it; poppler gathers the whole block's, and the form's. Written elsewhere, any drawing there
// would part the block.
TEST(ContentParser, NotesDrawingInsideATextBlockThatClips) {
  const struct {
    const char* content;
    const char* form;
    bool noted;
  } cases[] = {
      {"BT 7 Tr /F1 10 Tf (a) Tj /Fm Do (b) Tj ET", "0 0 5 5 re f", true},
      {"BT 4 Tr /F1 10 Tf (a) Tj q /Fm Do Q ET", "", true},
      {"BT 6 Tr /F1 10 Tf (a) Tj 0 0 5 5 re f ET", "", true},
      {"BT 7 Tr /F1 10 Tf (a) Tj q Q (b) Tj ET", "", true},
      {"BT 7 Tr /F1 10 Tf (a) Tj BI /W 1 /H 1 /CS /G /BPC 8 ID a EI ET", "", true},
      {"BT 7 Tr /F1 10 Tf (a) Tj 0 0 m n (b) Tj ET", "", false},
      {"BT 7 Tr /F1 10 Tf 0 0 5 5 re f (a) Tj ET", "", false},
      {"BT 7 Tr /F1 10 Tf /Fm Do (a) Tj ET", "0 0 5 5 re f BT (x) Tj ET", false},
      {"BT 7 Tr /F1 10 Tf /Fm Do (a) Tj ET", "(x) Tj", true},
      {"BT 2 Tr /F1 10 Tf (a) Tj /Fm Do ET", "(x) Tj", false},
      {"BT 7 Tr /F1 10 Tf (a) Tj ET /Fm Do", "0 0 5 5 re f", false},
  };
  for (const auto& [content, form, noted] : cases) {
    TestPage test(content, "/XObject <</Fm 5 0 R>>", {Form(form)});
    EXPECT_EQ(test.page.issues.drawn_in_clipping_block, noted) << content << " " << form;
  }
}

// A path drawn in a text block after mutool applied the clip of the text before it there, with none gathered since,
// keeps its place among the block's runs.
TEST(ContentParser, PlacesADrawingWhereMutoolAppliedTheClipOfItsBlock) {
  const struct {
    const char* content;
    std::optional<int32_t> runs_before;
  } cases[] = {
      {"BT 7 Tr /F1 10 Tf (a) Tj 1 0 0 rg 0 0 5 5 re f ET", 1},
      {"BT 6 Tr /F1 10 Tf (a) Tj 0 Tr (b) Tj 2 w (c) Tj 0 0 5 5 re S ET", 3},
      {"BT 7 Tr /F1 10 Tf (a) Tj 1 0 0 1 0 0 cm 0 0 5 5 re f ET", 1},
      {"BT 7 Tr /F1 10 Tf (a) Tj 0 0 5 5 re f ET", std::nullopt},
      {"BT 7 Tr /F1 10 Tf (a) Tj 1 0 0 rg (b) Tj 0 0 5 5 re f ET", std::nullopt},
      {"BT 7 Tr /F1 10 Tf (a) Tj ET 1 0 0 rg 0 0 5 5 re f", std::nullopt},
  };
  for (const auto& [content, runs_before] : cases) {
    TestPage test(content);
    for (const VUZE_GraphicsObject& object : test.page.objects()) {
      if (object.type() != PageObjectType::Path)
        continue;
      const std::optional<VUZE_ClippingBlockPlace>& place = object.in_clipping_block();
      EXPECT_EQ(place ? std::optional(place->runs_before) : std::nullopt, runs_before) << content;
    }
  }
}

// The text after a form in its block goes on from where the form left mutool's, on its line and on the next; poppler
// starts it where the block put its own.
TEST(ContentParser, TextAfterAFormInItsBlockGoesOnFromWhereTheFormLeftIt) {
  TestPage test("BT /F1 10 Tf 20 20 Td (a) Tj q 1 0 0 1 50 50 cm /Fm Do Q (b) Tj 0 -12 Td (c) Tj /Fm Do (d) Tj ET",
                "/XObject <</Fm 5 0 R>>", {Form("BT 5 5 Td ET 0 2 Td", "/Matrix [2 0 0 2 9 9]")});
  ASSERT_EQ(test.page.ObjectCount(), 6u);
  const float a = test.At<VUZE_TextObject>(0).advance().x;
  const float c = test.At<VUZE_TextObject>(3).advance().x;
  const struct {
    size_t index;
    PointF mutool;
    PrecisePoint poppler;
  } runs[] = {{2, {5, 7}, {20 + a, 20}}, {3, {5, -5}, {20, 8}}, {5, {5, 7}, {20 + c, 8}}};
  for (const auto& [index, mutool, poppler] : runs) {
    SCOPED_TRACE(index);
    const auto& text = test.At<VUZE_TextObject>(index);
    EXPECT_EQ(text.origin(), mutool);
    ASSERT_TRUE(text.poppler_start);
    EXPECT_NEAR(text.poppler_start->x, poppler.x, 1e-5);
    EXPECT_NEAR(text.poppler_start->y, poppler.y, 1e-5);
    EXPECT_EQ(text.follows_path, index != 3);
  }
}

// Where the form leaves mutool a text matrix that turns or scales otherwise, each viewer goes on in its own text space
// by the same moves and advances, and poppler's matrix is kept beside where it starts the run.
TEST(ContentParser, TextAfterAFormThatTurnsTheTextMatrixGoesOnInEachViewersTextSpace) {
  TestPage test(
      "BT /F1 10 Tf 20 20 Td 150 Tz (a) Tj /Fm Do (b) Tj 0 -12 Td (c) Tj /Fm Do (d) Tj 1 0 0 1 9 9 Tm (e) Tj ET",
      "/XObject <</Fm 5 0 R>>", {Form("BT 0 2 -2 0 50 60 Tm ET 0 3 Td", "/Matrix [2 0 0 2 9 9]")});
  ASSERT_EQ(test.page.ObjectCount(), 7u);
  const double a = test.At<VUZE_TextObject>(0).advance().x * 1.5;
  const double c = test.At<VUZE_TextObject>(3).advance().x * 1.5;
  const struct {
    size_t index;
    PrecisePoint mutool;
    PrecisePoint poppler;
  } runs[] = {{2, {44, 60}, {20 + a, 20}}, {3, {68, 60}, {20, 8}}, {5, {44, 60}, {20 + c, 8}}};
  for (const auto& [index, mutool, poppler] : runs) {
    SCOPED_TRACE(index);
    const auto& text = test.At<VUZE_TextObject>(index);
    EXPECT_NEAR(text.origin().x, mutool.x, 1e-4);
    EXPECT_NEAR(text.origin().y, mutool.y, 1e-4);
    ASSERT_TRUE(text.poppler_start && text.poppler_text_matrix);
    EXPECT_NEAR(text.poppler_start->x, poppler.x, 1e-5);
    EXPECT_NEAR(text.poppler_start->y, poppler.y, 1e-5);
    EXPECT_EQ(*text.poppler_text_matrix, (PreciseMatrix{1.5, 0, 0, 1, 0, 0}));
  }
  EXPECT_EQ(test.At<VUZE_TextObject>(6).poppler_text_matrix, nullptr);
}

// poppler is taken to the path's point once, and sums the advances of the runs that follow on from there itself.
TEST(ContentParser, TextAfterAPathIsWrittenAtItsPointOnce) {
  TestPage test("BT /F1 10 Tf 20 20 Td (a) Tj 50 60 m 70 80 l S (b) Tj (c) Tj [-300 (d)] TJ 0 -12 Td (e) Tj ET");
  const std::string content = test.Regenerate();
  EXPECT_THAT(content, testing::HasSubstr(" 70 80 m n "));
  size_t moves = 0;
  for (size_t at = content.find(" m n "); at != std::string::npos; at = content.find(" m n ", at + 1))
    ++moves;
  EXPECT_EQ(moves, 1u) << content;
}

// Before poppler's stop, the objects hold its reading of operators given more operands, the last, and skip those of
// which one of the last is of another type; a path holds mutool's reading in an object of its own after it.
TEST(ContentParser, HoldsPopplersReadingBeforeItsStop) {
  for (const auto& [content, box] :
       {std::pair{"10 10 50 50 m 150 20 30 180 l 100 150 l f", CQX_RectF(30, 100, 50, 180)},
        {"1 0 0 1 20 /X cm 0 0 5 5 re f", CQX_RectF(0, 5, 0, 5)}}) {
    SCOPED_TRACE(content);
    TestPage test(content);
    ASSERT_GE(test.page.ObjectCount(), 1u);
    EXPECT_EQ(test.At<VUZE_PathObject>(0).bbox, box);
    EXPECT_EQ(test.page.issues.disputed_operands, test.page.ObjectCount() == 1);
  }
  EXPECT_EQ(TestPage("3 w 9 (x) w 0 0 m 5 5 l S").At<VUZE_PathObject>(0).stroke_state->line_width, 3);
}

// poppler stops drawing the page at an operator with fewer operands than it takes, but for those that take any
// number, at a Q with no q, at the bracket of an array left open and at an operator that takes a bracket that closed no
// array; mutool reads zeros for the missing operands and goes on.
TEST(ContentParser, MarksWhatPopplerDrawsNoMoreAfterTooFewOperands) {
  const struct {
    const char* op;
    bool stops;
  } kCases[] = {
      {"j", true},           {"2 0 0 2 9 cm", true},
      {"9 m", true},         {"0 1 rg", true},
      {"0.5 0 0 K", true},   {"BT 30 Td ET", true},
      {"BT /F Tf ET", true}, {"BT Tj ET", true},
      {"/Span BDC", true},   {"Do", true},
      {"gs", true},          {"ri", true},
      {"(x) w", false},      {"/DeviceRGB cs 0 1 sc", false},
      {"1 2 3 4 w", false},  {"[1 2] d", true},
      {"Q", true},           {"[ <<", true},
      {"[ 1 ] 0 d", false},  {"5 ] w", true},
      {"] 5 w", false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.op);
    TestPage test(std::string("0 0 5 5 re f ") + row.op + " 0 0 5 5 re f");
    ASSERT_EQ(test.page.ObjectCount(), 2u);
    EXPECT_FALSE(test.At<VUZE_PathObject>(0).after_poppler_stop);
    EXPECT_EQ(test.At<VUZE_PathObject>(1).after_poppler_stop, row.stops);
  }
  // As mutool reads them.
  EXPECT_EQ(TestPage("0 1 rg 0 0 5 5 re f").At<VUZE_PathObject>(0).color_state->fill.rgb, 0x00FF00u);
  EXPECT_EQ(TestPage("5 6 7 re f").At<VUZE_PathObject>(0).bbox, CQX_RectF(5, 12, 6, 6));
  EXPECT_EQ(TestPage("2 0 0 2 9 cm 0 0 5 5 re f").At<VUZE_PathObject>(0).bbox, CQX_RectF(9, 19, 0, 10));
  // Past the stop too: the numbers in turn after a null or boolean, past names, strings and arrays.
  for (const char* content : {"j (x) 5 /N 6 [1] 7 re f", "j 1 2 true 5 6 7 re f", "j 1 2 null 5 (y) 6 7 0 9 re f"}) {
    SCOPED_TRACE(content);
    TestPage test(content);
    ASSERT_EQ(test.page.ObjectCount(), 1u);
    EXPECT_EQ(test.At<VUZE_PathObject>(0).bbox, CQX_RectF(5, 12, 6, 6));
    EXPECT_FALSE(test.page.issues.disputed_operands);
  }
}

// mutool takes the first numbers of a colour operator, with zeros for those missing, and poppler the last
// of g, rg or k, or none where one of those is no number or where sc has other than the space's number.
TEST(ContentParser, ColoursCarryWhatMutoolReadWhereItReadsThemOtherwise) {
  const struct {
    const char* content;
    uint32_t rgb;  // poppler's.
    MutoolColor mutool;
  } kCases[] = {
      {"0 0 1 rg 1 0 0 0 1 0 rg", 0x00FF00u, {{1, 0, 0}, 3}},
      {"0 0 1 rg 1 /X 0 rg", 0xFF0000u, {{1, 0, 0}, 3, true}},
      {"0.2 0.8 g", 0xCCCCCCu, {{0.2f}, 1}},
      {"0 0 1 rg (x) g", 0xFF0000u, {{0}, 1, true}},
      {"/DeviceRGB cs 1 0 0 0 1 0 sc", 0x000000u, {{1, 0, 0}, 3, true, true}},
      {"/DeviceRGB cs 0 0 1 sc 0 1 sc", 0xFF0000u, {{0, 1, 0}, 3, true, true}},
      {"/DeviceRGB cs 0 0 1 sc 1 /X 0 sc", 0xFF0000u, {}},
      {"1 0 0 1 0 cm 1 0 0 0 1 0 rg", 0x0000FFu, {}},
      // mutool reads the numbers after names, strings, nulls and booleans.
      {"(s) 1 0 0 rg", 0x0000FFu, {}},
      {"0 0 1 rg 0 1 0 (s) rg", 0xFF0000u, {{0, 1, 0}, 3, true}},
      {"/DeviceRGB cs 0 0 1 sc 1 (x) 0 1 sc", 0xFF0000u, {{1, 0, 1}, 3, true, true}},
      {"/DeviceRGB cs 0 0 1 sc 1 null 1 0 sc", 0xFF0000u, {{1, 0, 0}, 3, true, true}},
      {"0 0 1 rg 1 null 1 0 0 rg", 0x0000FFu, {}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.content);
    TestPage test(std::string(row.content) + " 0 0 5 5 re f");
    const PaintColor& fill = test.At<VUZE_PathObject>(0).color_state->fill;
    EXPECT_EQ(fill.rgb, row.rgb);
    EXPECT_TRUE(*fill.mutool == row.mutool);
    EXPECT_FALSE(test.page.issues.disputed_operands);
  }
}

TEST(ContentParser, LaysOutText) {
  // In Helvetica, A and B are 667 wide and the space 278.
  TestPage test("2 0 0 2 0 0 cm BT /F1 10 Tf 50 Tz 1 Tc 3 Tw 2 Ts 5 6 Td [-500 (A) -250 (B )] TJ (A) Tj 9 TL (B) ' ET");
  const auto& first = test.At<VUZE_TextObject>(0);
  const auto holder_origin = [&](size_t n) {
    const CQX_AffineMatrix matrix = test.At<VUZE_TextObject>(n).TextMatrix();
    return PointF{matrix.e, matrix.f};
  };
  // The origin stays in the space of the CTM, where readers sum the text's advances.
  EXPECT_EQ(first.origin(), (PointF{7.5, 8}));
  EXPECT_EQ(holder_origin(0), (PointF{15, 16}));
  EXPECT_EQ(first.CodeCount(), 3u);
  EXPECT_NEAR(first.CharAdvances()[1].min, 6.67 + 1 + 2.5, 1e-4);
  EXPECT_NEAR(first.CharBox(1)->left, 10.17 + 0.75, 0.1);
  EXPECT_FALSE(first.CharBox(3));
  const float end = 15 + 2 * 6.67f + 2.5f + 2.78f + 3 + 3;
  EXPECT_NEAR(first.bbox.right, end, 1e-3);
  EXPECT_NEAR(holder_origin(1).x, end, 1e-3);
  EXPECT_EQ(holder_origin(2), (PointF{10, -2}));
}

// Written again, they take readers to each line as the content did, also through a Q, which leaves the text where it
// was.
TEST(ContentParser, KeepsTheMovesToEachLine) {
  TestPage test(
      "BT /F1 10 Tf 2 0 0 2 5 7 Tm (a) Tj 0 -10 Td (b) Tj q 0 -3 Td (c) Tj Q 0 -20 Td (d) Tj 0 -1 Td 0 -2 Td (e) Tj "
      "ET");
  const auto moves = [&](size_t n) {
    const VUZE_TextObject& text = test.At<VUZE_TextObject>(n);
    EXPECT_EQ(text.line_moves->matrix, (PreciseMatrix{2, 0, 0, 2, 5, 7}));
    return std::vector(text.line_moves->moves.begin(), text.line_moves->moves.begin() + text.moves_to_line);
  };
  EXPECT_EQ(moves(0), std::vector<PrecisePoint>{});
  EXPECT_EQ(moves(1), (std::vector<PrecisePoint>{{0, -10}}));
  EXPECT_EQ(moves(2), (std::vector<PrecisePoint>{{0, -10}, {0, -3}}));
  EXPECT_EQ(moves(3), (std::vector<PrecisePoint>{{0, -10}, {0, -3}, {0, -20}}));
  // Whether each line that a move left showed text.
  EXPECT_EQ(test.At<VUZE_TextObject>(4).line_moves->left_text, (std::vector<bool>{true, true, true, true, false}));
}

// Viewers save and restore the text state's parameters with q and Q, but not the text matrix, the line's start or the
// position on it.
TEST(ContentParser, KeepsTheTextWhereItIsThroughAQ) {
  struct Case {
    std::string content;
    PointF origin;
  };
  // In Helvetica at 12 points, B is 8.004 wide, C 8.664, I 3.336 and the space 3.336.
  const Case cases[] = {
      {"20 150 Td q 30 0 Td Q (A) Tj", {50, 150}},
      {"20 150 Td (BBB ) Tj q (CCC) Tj Q (D) Tj", {73.34f, 150}},
      {"20 150 Td q 1 0 0 1 100 300 Tm Q (E) Tj", {100, 300}},
      {"14 TL 20 150 Td q T* Q (G) Tj", {20, 136}},
      {"20 150 Td q 30 TL Q T* (H) Tj", {20, 150}},
      {"20 150 Td q /F1 30 Tf Q (III) Tj (J) Tj", {30.008f, 150}},
      {"20 150 Td q 2 0 0 2 0 0 cm (JJJ) Tj Q (K) Tj", {38, 150}},
  };
  for (const Case& row : cases) {
    TestPage test("BT /F1 12 Tf " + row.content + " ET");
    const CQX_AffineMatrix matrix = test.At<VUZE_TextObject>(test.page.ObjectCount() - 1).TextMatrix();
    EXPECT_NEAR(matrix.e, row.origin.x, 1e-3) << row.content;
    EXPECT_NEAR(matrix.f, row.origin.y, 1e-3) << row.content;
  }
}

// The runs of a line's moves share one record of them, each up to its own count: a few megabytes of content must not
// hold gigabytes.
TEST(ContentParser, KeepsMovesOfLinesGoneOnAfterAQWithinABound) {
  constexpr size_t kMoves = 5000, kRuns = 200;
  TestPage test("BT /F1 10 Tf 1 0 0 1 0 0 Tm " + Repeated("0 -1 Td ", kMoves) + "(a) Tj " +
                Repeated("q 0 -1 Td (b) Tj Q ", kRuns) + "ET");
  const VUZE_TextObject& first = test.At<VUZE_TextObject>(0);
  ASSERT_TRUE(first.line_moves);
  EXPECT_EQ(first.moves_to_line, kMoves);
  for (size_t i = 1; i <= kRuns; ++i) {
    const VUZE_TextObject& text = test.At<VUZE_TextObject>(i);
    EXPECT_EQ(text.moves_to_line, kMoves + i);
    EXPECT_EQ(text.line_moves, first.line_moves);
  }
  EXPECT_EQ(first.line_moves->moves.size(), kMoves + kRuns);
}

// A block written anew after each form drawn in it, where the content's block went on, writes its line's moves since
// BT again in full once, as a Tm's, and then places the line by a Tm of its own.
TEST(ContentParser, WritesTheMovesOfABlockAgainOnceAfterFormsDrawnInIt) {
  constexpr size_t kMoves = 500, kRuns = 100;
  TestPage test("BT /F1 10 Tf " + Repeated("0 -1 Td ", kMoves) + Repeated("(a) Tj /Fm Do ", kRuns) + "ET",
                "/XObject <</Fm 5 0 R>>", {Form("0 0 1 1 re f")});
  const std::string content = test.Regenerate();
  size_t moves = 0;
  for (size_t at = content.find(" Td"); at != std::string::npos; at = content.find(" Td", at + 1))
    ++moves;
  EXPECT_LE(moves, 2 * kMoves + 100 * kRuns);
}

TEST(ContentParser, ClonesShareStatesUntilWritten) {
  TestPage test("/T BMC 0 0 9 9 re W n 3 w 0 0 m 5 5 l S /Fm Do EMC", "/XObject <</Fm 5 0 R>>", {Form("0 0 2 2 re f")});
  const auto& path = test.At<VUZE_PathObject>(0);
  const auto copy = CloneKind(path);
  EXPECT_TRUE(copy->stroke_state == path.stroke_state && copy->marks() == path.marks());
  EXPECT_FALSE(path.Clone(false)->marks());
  copy->stroke_state.GetWritable().line_width = 1;
  copy->WritableContext().clip_path.Transform({2, 0, 0, 2, 0, 0});
  EXPECT_EQ(path.stroke_state->line_width, 3);
  EXPECT_EQ(path.clip_path().ComputeBox(), CQX_RectF(0, 9, 0, 9));
  EXPECT_EQ(copy->clip_path().ComputeBox(), CQX_RectF(0, 18, 0, 18));

  const auto form = CloneKind(test.At<VUZE_FormObject>(1));
  form->form->RemoveAt(form->form->FirstPosition());
  EXPECT_EQ(test.At<VUZE_FormObject>(1).form->ObjectCount(), 1u);
  test.page.InsertAfter(nullptr, std::make_unique<VUZE_EmptyObject>());
  EXPECT_EQ(test.ObjectAt(0).type(), PageObjectType::Empty);
}

// A page may hold a great many paths: each takes its object, the holder of its path and its points, no more; and a
// colour of its own takes the two colours of its state, with no room for how mutool reads them where it reads them
// alike.
TEST(ContentParser, HoldsEachPathInFewBytes) {
  constexpr size_t kPaths = 1000;
  const struct {
    bool own_colors;
    size_t most_bytes_per_path;
  } kCases[] = {
      // The object, 88 bytes, with the path's five points of 12 in its block; the paths share their matrix and the
      // part of their clip, general state and marks.
      {false, 148},
      // And a state of 112 bytes with its count.
      {true, 148 + 120},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.own_colors);
    std::string content = "2 0 0 2 0 0 cm\n";
    for (size_t i = 0; i < kPaths; ++i)
      content += (row.own_colors ? "0." + std::to_string(i) + " 0 0.25 rg " : "") + std::to_string(i % 500) + " " +
                 std::to_string(i / 500) + " 4.5 3.25 re f\n";
    // This page fills the process-wide caches, which would otherwise count as leaks.
    TestPage(content.substr(0, 100));
    test::FailingHeap heap;
    TestPage test(content);
    ASSERT_EQ(test.page.ObjectCount(), kPaths);
    const size_t parsed = heap.LiveBytes();
    while (test.page.ObjectCount() > 0)
      test.page.RemoveAt(test.page.objects().first());
    EXPECT_LE((parsed - heap.LiveBytes()) / kPaths, row.most_bytes_per_path);
  }
}

TEST(ContentParser, PathsShareTheirMatrixUntilOneMoves) {
  TestPage test("2 0 0 2 0 0 cm 0 0 1 1 re f 0 0 1 1 re f");
  auto& first = test.At<VUZE_PathObject>(0);
  const auto& second = test.At<VUZE_PathObject>(1);
  EXPECT_EQ(&*first.matrix, &*second.matrix);
  first.Transform(CQX_AffineMatrix(1, 0, 0, 1, 5, 0));
  EXPECT_EQ(*first.matrix, CQX_AffineMatrix(2, 0, 0, 2, 5, 0));
  EXPECT_EQ(*second.matrix, CQX_AffineMatrix(2, 0, 0, 2, 0, 0));
  EXPECT_EQ(first.bbox, CQX_RectF(5, 7, 0, 2));
  EXPECT_EQ(second.bbox, CQX_RectF(0, 2, 0, 2));
}

TEST(ContentParser, KeepsMarksBalanced) {
  TestPage test("/P <</MCID 4>> BDC /X 7 BDC /Y /None BDC /Z /Bad BDC EMC EMC EMC 0 0 1 1 re f EMC EMC 0 0 1 1 re f",
                "/Properties <</Bad 1>>");
  EXPECT_EQ(test.At<VUZE_EmptyObject>(0).marks()->items().size(), 4u);
  EXPECT_EQ(test.At<VUZE_PathObject>(1).marks()->FindMCID(), 4);
  EXPECT_FALSE(test.At<VUZE_PathObject>(2).marks());
}

TEST(ContentParser, ClipsToTextWhateverTheModeAtItsEnd) {
  TestPage test("BT /F1 9 Tf 7 Tr (a) Tj ET BT 5 Tr (b) Tj 0 Tr ET 0 0 1 1 re f");
  ASSERT_EQ(test.page.ObjectCount(), 2u);
  EXPECT_EQ(test.At<VUZE_PathObject>(1).clip_path().TextCount(), 2u);
}

TEST(ContentParser, FindsTheEndOfInlineImages) {
  const std::string tricky = "a EI Q EI\nEI bcd";
  const std::string jpeg = test::ToolOutput({"cjpeg"}, "P5 4 4 255\n" + tricky);
  const struct {
    std::string entries;
    std::string data;
    std::string after = "\nEI ";
  } cases[] = {
      {"/BPC 8 /CS /G", tricky},
      {"/BPC 8 /CS /G", tricky, "EI "},
      {"/IM true", " EI "},
      {"/BPC 2 /CS /Four", tricky},
      {"/BPC 8 /CS [/I /RGB 0 ( ID )]", tricky},
      {"/BPC 8 /CS /G /F /AHx", "0E 1E>", "EI "},
      {"/BPC 8 /CS /G /F [/A85 /Fl]", "EI\nEI ~>"},
      {"/BPC 8 /CS /G /F /RL", "\x0F" + tricky + "\x80"},
      {"/BPC 8 /CS /G /F /Fl", Deflated(tricky), "EI\t%\xE9\n"},
      {"/BPC 8 /CS /G /F /DCT", jpeg, " EI\t"},
      {"/IM true /F /CCF /DP <</K -1 /Columns 4>>", "\xF0\x01\x00\x10"s},
      {"/BPC 8 /CS /G /F /Unknown", "\x01 EI \x02\xFF"},
  };
  for (const auto& row : cases) {
    TestPage test("BI /W 4 /H 4 " + row.entries + " ID " + row.data + row.after + "0 0 1 1 re f",
                  "/ColorSpace <</Four /DeviceCMYK>>");
    ASSERT_EQ(test.page.ObjectCount(), 2u) << row.entries;
    const VUZE_ImageXObject& image = *test.At<VUZE_ImageObject>(0).image;
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(test::AsText(image.stream()->GetMemoryData()), row.data) << row.entries;
  }
}

TEST(ContentParser, ChunkBoundariesAreInvisible) {
  const std::string content =
      "q 1.5 0 0 -2.25 10 20 cm % note\n/Span <</A#20B [1 (x) <41>] /C true>> BDC BT /F1 12 Tf [(a\\051\\\r\nb) -5 "
      "<4142>] TJ ET EMC BI /W 2 /H 1 /BPC 8 /CS /G ID\r\nEI\r\nEI BI /W 9 /H 9 /BPC 8 /CS /G /F /Fl ID " +
      Deflated(Repeated("EI ", 27)) + " EI BI /W 1 /H 1 /IM true /F /A85 ID z~>EI" + Repeated(" 0 0 m 1 1 l S", 9) +
      " Q";
  TestPage whole(content);
  ASSERT_EQ(whole.page.ObjectCount(), 13u);
  const std::string expected = whole.Regenerate();
  for (size_t chunk = 1; chunk < content.size(); ++chunk) {
    TestPage test("");
    ParseSession session(ParseOptions().budget);
    VUZE_ContentInterpreter::Setup setup;
    setup.resources = {test.page.resources()};
    setup.states.color_state.ResetToBlack();
    VUZE_ContentInterpreter interpreter(test.page, session, setup);
    for (size_t at = 0; at < content.size(); at += chunk)
      ASSERT_TRUE(interpreter.ParseData(test::AsBytes(std::string_view(content).substr(at, chunk))));
    ASSERT_TRUE(interpreter.FinishToken());
    ASSERT_EQ(test.Regenerate(), expected) << "in chunks of " << chunk;
  }
}

TEST(ContentParser, PausesBetweenChunksAndCarriesOperandsAcrossStreams) {
  const std::string filler = Repeated("0 0 1 1 re f    ", 2 * VUZE_ContentLoader::kChunkSize / 16);
  TestPage test("", "",
                {StreamObject("", filler), StreamObject("", "1 2 3"), StreamObject("", "4 re f /F1 1 Tf (a"),
                 StreamObject("", "b) Tj")});
  test.page.dict()->SetAt("Contents", test.Parse("[5 0 R null 6 0 R 7 0 R 8 0 R]"));
  test.page.StartParse({}, true);
  CQX_Pause always;
  int calls = 0;
  for (; test.page.parse_state() == ParseState::Parsing; ++calls)
    test.page.ContinueParse(&always);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(test.At<VUZE_PathObject>(filler.size() / 16).bbox, CQX_RectF(1, 4, 2, 6));
  EXPECT_EQ(CodesOf(test.At<VUZE_TextObject>(filler.size() / 16 + 1)), "ab");
}

TEST(ContentParser, ReadsACommentThatEndsAStreamOnIntoTheNext) {
  // Both viewers read the comment on to the next line end, past the end of its stream.
  TestPage test("", "",
                {StreamObject("", "0 0 1 1 re f % note"), StreamObject("", "2 2 1 1 re f\r4 4 1 1 re f %"),
                 StreamObject("", "\n6 6 1 1 re f % the end")});
  test.page.dict()->SetAt("Contents", test.Parse("[5 0 R 6 0 R 7 0 R]"));
  test.page.ParseAll({}, true);
  ASSERT_EQ(test.page.ObjectCount(), 3u);
  EXPECT_EQ(test.At<VUZE_PathObject>(0).bbox, CQX_RectF(0, 1, 0, 1));
  EXPECT_EQ(test.At<VUZE_PathObject>(1).bbox, CQX_RectF(4, 5, 4, 5));
  EXPECT_EQ(test.At<VUZE_PathObject>(2).bbox, CQX_RectF(6, 7, 6, 7));
  EXPECT_TRUE(test.page.IsComplete());
}

TEST(ContentParser, EntersFormsAsObjectsOrInPlace) {
  const std::vector<std::string> form = {Form("/Fm Do /G gs 0 0 500 5 re f", "/Matrix [2 0 0 2 0 0]")};
  const std::string resources = "/XObject <</Fm 5 0 R>> /ExtGState <</G <</BM /Screen>> >>";
  TestPage nested("1 0 0 rg 1 0 0 1 7 0 cm /Fm Do", resources, form);
  const auto& object = nested.At<VUZE_FormObject>(0);
  ASSERT_EQ(object.form->ObjectCount(), 1u);
  EXPECT_EQ(object.bbox, CQX_RectF(7, 1007, 0, 10));
  EXPECT_EQ(object.form->FirstPosition()->color_state->fill.rgb, 0xFFu);
  EXPECT_TRUE(nested.page.content_flags.uses_blend_mode && nested.page.IsComplete());

  TestPage flat("1 0 0 1 7 0 cm /Fm Do", resources, form, {.forms_as_objects = false});
  EXPECT_EQ(flat.At<VUZE_PathObject>(0).clip_path().ComputeBox(), CQX_RectF(7, 207, 0, 200));
  EXPECT_EQ(
      TestPage("/Fm Do 0 0 1 1 re f BT /F1 1 Tf 7 Tr (a) Tj", resources, form, {.text_only = true}).page.ObjectCount(),
      2u);
}

// A real of a dictionary is held as a float that can lie a unit off its decimals; the objects of a form are placed by
// its matrix as viewers read those, so that content written back under it lands where it was.
TEST(ContentParser, PlacesAFormByItsMatrixAsWritten) {
  const struct {
    const char* written;
    PreciseMatrix read;
  } matrices[] = {
      {"0.9 0.05 -0.05 0.9 5 3", {0.9, 0.05, -0.05, 0.9, 5, 3}},
      {".8512345 .0312 -.0312 .8512345 7.123456 -3.5", {0.8512345, 0.0312, -0.0312, 0.8512345, 7.123456, -3.5}},
      {"1.1 0 0 1.1 -10.3 60.7", {1.1, 0, 0, 1.1, -10.3, 60.7}},
  };
  for (const auto& matrix : matrices) {
    TestPage test("/Fm Do", "/XObject <</Fm 5 0 R>>",
                  {Form("BT /F1 10 Tf (A) Tj ET", "/Matrix ["s + matrix.written + "]")});
    const VUZE_FormXObject& form = *test.At<VUZE_FormObject>(0).form;
    ASSERT_EQ(form.ObjectCount(), 1u);
    EXPECT_EQ(form.FirstPosition()->As<VUZE_TextObject>()->text_state->content_ctm, matrix.read) << matrix.written;
  }
}

// Each form draws the next one `times` times.
std::vector<std::string> ChainOfForms(int length, size_t times) {
  std::vector<std::string> forms;
  for (int i = 0; i < length; ++i)
    forms.push_back(
        Form(Repeated("/Fm Do ", times), "/Resources <</XObject <</Fm " + std::to_string(i + 6) + " 0 R>> >>"));
  forms.push_back(Form("0 0 1 1 re f"));
  return forms;
}

TEST(ContentParser, ReportsWhatItCouldNotRead) {
  const std::string resources = "/XObject <</Fm 5 0 R>>";
  EXPECT_TRUE(TestPage("/Fm Do", resources, ChainOfForms(44, 1)).page.IsComplete());
  EXPECT_TRUE(TestPage("/Fm Do", resources, ChainOfForms(45, 1)).page.issues.incomplete_form);
  for (const std::string& content : {"BI /W 9 /H 9 /IM true ID abc"s, "BI /D [0 1 ID a EI"s, Repeated("/T BMC ", 300),
                                     "BT /F1 1 Tf 7 Tr " + Repeated("(a) Tj ", 1025) + "ET"})
    EXPECT_TRUE(TestPage(content).page.issues.lost_content) << content.substr(0, 40);

  const std::string huge_fax = "BI /W 60000 /H 8000 /F /CCF /DP <</K -1 /Columns 60000>> ID \xFF EI ";
  EXPECT_EQ(TestPage(Repeated(huge_fax, 9000), "", {}, {.budget = 8 << 20}).page.parse_state(), ParseState::Failed);

  TestPage doubling("0 0 1 1 re f /Fm Do", resources, ChainOfForms(40, 2), {.budget = 1 << 20});
  EXPECT_EQ(doubling.page.parse_state(), ParseState::Failed);
  EXPECT_THROW(doubling.Regenerate(), std::runtime_error);
  doubling.page.ParseAll({.budget = 1 << 20});
  EXPECT_EQ(doubling.page.ObjectCount(), 2u);
}

TEST(ContentParser, NotifiesOfMissingResources) {
  TestPage test("/A Do /A gs /A 1 Tf /A cs /A scn /A sh", "/XObject <</A 99 0 R>>");
  std::vector<std::pair<int, int>> notices;
  test.Parser().SetNotifyCallback([&](VUZE_Document&, int number, int code) { notices.emplace_back(number, code); });
  test.page.ParseAll({}, true);
  EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{99, 1}, {-1, 2}, {-1, 3}, {-1, 4}, {-1, 5}, {-1, 6}}));
  EXPECT_TRUE(test.page.issues.missing_resource);
}

TEST(ContentParser, ReadsGlyphMetricsAndIgnoresColorsAfterD1) {
  LibraryPdf pdf(PagePdf("", "", {StreamObject("", "0.5 0 0 -0.2 0.6 0.7 d1 1 0 0 rg 0 0 1 1 re f")}));
  VUZE_FormXObject glyph(pdf.Document(), nullptr, *pdf.Stream(5));
  Type3GlyphMetrics metrics;
  glyph.ParseAll({.glyph = &metrics});
  EXPECT_EQ(metrics.width, 500);
  EXPECT_EQ(metrics.box, CQX_RectI(0, 700, 600, -200));
  EXPECT_FALSE(metrics.colored || glyph.FirstPosition()->color_state->fill.value.space());
}

TEST(ContentParser, TakesColorsAfterD0OrD1OutsideAGlyph) {
  for (const std::string content : {"0 0 0 0 0 0 d1 1 0 0 rg 0 0 1 1 re f", "2 0 d0 1 0 0 rg 0 0 1 1 re f"}) {
    TestPage test(content);
    ASSERT_EQ(test.page.ObjectCount(), 1u) << content;
    EXPECT_EQ(test.At<VUZE_PathObject>(0).color_state->fill.rgb, 0xFFu) << content;
  }
  TestPage form("q /Fm Do Q", "/XObject <</Fm 5 0 R>>", {Form("0 0 0 0 0 0 d1 0 0 1 rg 0 0 1 1 re f")});
  const VUZE_FormXObject& drawn = *form.At<VUZE_FormObject>(0).form;
  ASSERT_EQ(drawn.ObjectCount(), 1u);
  EXPECT_EQ(drawn.FirstPosition()->color_state->fill.rgb, 0xFF0000u);
}

TEST(Page, ReadsItsInheritedGeometry) {
  const struct {
    std::string entries;
    PointF size;
    PointF displayed_origin;
  } cases[] = {
      {"/Rotate 45", {612, 792}, {0, 0}},
      {"/Parent <</MediaBox [110 220 10 20] /Rotate 450>>", {200, 100}, {-20, 110}},
      {"/MediaBox [0 0 100 200] /CropBox [10 20 500 500] /Rotate -90", {180, 90}, {200, -10}},
      {"/MediaBox [0 0 100 200] /Rotate 180 /Parent 5 0 R", {100, 200}, {100, 200}},
      {"/CropBox [900 900 999 999]", {0, 0}, {0, 0}},
  };
  for (const auto& row : cases) {
    LibraryPdf pdf(PagePdf("", "", {"<<" + row.entries + ">>"}));
    VUZE_Page page;
    page.BindPageDict(pdf.Document(), pdf.Dict(5));
    EXPECT_EQ((PointF{page.width(), page.height()}), row.size) << row.entries;
    EXPECT_EQ(page.display_matrix().Transform({0, 0}), row.displayed_origin) << row.entries;
  }
}

}  // namespace
