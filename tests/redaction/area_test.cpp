#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "content/startup/pdf_library.h"
#include "redaction/area_index.h"
#include "redaction/cut/path_cut.h"
#include "redaction/redaction.h"
#include "tests/redaction/redacted.h"
#include "tests/support/failing_heap.h"
#include "tests/support/test_page.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using testing::HasSubstr;

// A letter under a marker that is the marked content `mcid`.
std::string MarkedLetter(char letter, int mcid) {
  const std::string x = std::to_string(20 + 40 * mcid);
  return "0 g BT /F 10 Tf " + x + " 105 Td (" + letter + ") Tj ET /Figure << /MCID " + std::to_string(mcid) +
         " >> BDC .6 g " + x + " 100 20 20 re f EMC ";
}

class Engine : public testing::Test {
 protected:
  Engine() {
    InitPdfLibrary();
    engine_->SetFillColor(kRedactionMarkerColor);
  }

  // Runs the engine, and answers the path of the result.
  std::string Run(const Sample& sample, bool color_only) {
    TestPdf pdf(sample.Build());
    const auto record = [](int percent, void* list) { static_cast<std::vector<int>*>(list)->push_back(percent); };
    progress_.clear();
    EXPECT_TRUE(engine_->Redact(&pdf.Document(), record, &progress_, color_only, true));
    return folder_.Write("out.pdf", pdf.Save(0, true));
  }

  std::string LettersLeft(const Sample& sample, bool color_only) {
    std::string text = test::ToolOutput({"pdftotext", "-raw", Run(sample, color_only), "-"});
    std::erase_if(text, [](char letter) { return IsAsciiSpace(letter); });
    return text;
  }

  test::ScratchFolder folder_;
  ReleasePtr<IRedaction> engine_ = CreateRedaction();
  std::vector<int> progress_;
};

TEST_F(Engine, NamesNarrowTheMarkersOnlyAsFarAsTheTreeAccountsForThem) {
  const Sample sample = {{MarkedLetter('a', 0) + MarkedLetter('b', 1), MarkedLetter('c', 0) + MarkedLetter('d', 1)},
                         "",
                         {"<< /Type /StructTreeRoot /K [6 0 R] >>", "<< /S /Document /K [7 0 R 8 0 R 6 0 R] >>",
                          "<< /S /Sect /Pg 20 0 R /K << /S /Figure /Alt (one) /K [0] >> >>",
                          "<< /S /Figure /Pg 22 0 R /Alt (two) /K [1] >>"},
                         "",
                         "/StructTreeRoot 5 0 R"};
  const std::pair<RedactionNames, const char*> kCases[] = {
      {{{1, {"one"}}}, "bcd"},
      {{{1, {"one"}}, {2, {"two"}}}, "bc"},
      {{{1, {"one", "absent"}}}, "cd"},
      {{{1, {"one", "absent", "absent too"}}}, ""},
      {{{1, {"two"}}}, ""},
      {{{1, {"one"}}, {9, {"beyond"}}}, ""},
      {{}, ""},
  };
  for (const auto& [names, left] : kCases) {
    engine_ = CreateRedaction();
    engine_->SetFillColor(kRedactionMarkerColor);
    engine_->SetAreas(names);
    engine_->SetAreas(names.contains(1) ? RedactionNames{{1, {"comes too late"}}} : RedactionNames());
    EXPECT_EQ(LettersLeft(sample, false), left) << testing::PrintToString(names);
    EXPECT_EQ(LettersLeft(sample, true), "");
  }
}

// Areas without width lay out a grid without extent, on which an infinite side lies in no cell that can be counted.
TEST(AreaIndex, FindsEveryAreaForARectangleWithInfiniteSides) {
  std::vector<redaction::CRedactionArea> areas(3);
  for (size_t i = 0; i < areas.size(); ++i)
    areas[i].page_bounds = CQX_RectF(100, 100, 10.0f * i, 10.0f * i + 5);
  const redaction::AreaIndex index(areas);
  const float infinity = std::numeric_limits<float>::infinity();
  std::vector<const redaction::CRedactionArea*> found;
  index.Find({-infinity, infinity, 0, 30}, found);
  EXPECT_EQ(found.size(), areas.size());
}

TEST_F(Engine, FindsMarkersByTheirFillColourWithinTheirClip) {
  const std::string letters = "BT /F 10 Tf 105 110 Td (a     b) Tj ET ";
  const std::pair<const char*, const char*> kCases[] = {
      {".601 g 100 100 60 30 re f", ""},
      {".6 .6 .6 rg 100 100 60 30 re S", ""},
      {".61 g 100 100 60 30 re f", "ab"},
      {".6 G 100 100 60 30 re B", "ab"},
      {"0 0 130 230 re W n .6 g 100 100 60 30 re f", "b"},
      {"0 0 50 50 re W n .6 g 100 100 60 30 re f", "ab"},
      {".6 g 100 100 m 130 100 l 100 130 l f", "b"},
  };
  for (const auto& [marker, left] : kCases)
    EXPECT_EQ(LettersLeft({{letters + marker}}, true), left) << marker;
}

TEST_F(Engine, ReportsProgressAndPaintsInTheChosenColour) {
  engine_->SetOption(0x0000FF);
  const test::Picture page = test::RenderWithMutool(Run({{kMarker, "", kMarker, kMarker}}, true)).at(0);
  EXPECT_EQ(test::ToHex({page.At(130, 115), 3}), "ff0000");
  EXPECT_THAT(progress_, testing::ElementsAre(5, 38, 71, 100, 100));

  Run({{"0 0 9 9 re f"}}, true);
  EXPECT_THAT(progress_, testing::IsEmpty());
  EXPECT_FALSE(engine_->Redact(nullptr, nullptr, nullptr, true, true));
}

// A marker of any shape and clip: what is cut and what is painted black are one region, which holds all of the grey.
struct ShapeCase {
  const char* name;
  // Drawn over the secret, which lies between x 112 and 148 on the line from y 108 to 118.
  const char* marker;
};

class MarkerShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(MarkerShape, IsBlackWhereverItWasGreyAndNothingElseChangesButToBlack) {
  const auto make = [](const std::string& secret) {
    // The light ground shows wherever content was cut and no box was painted.
    return Sample{{".85 .9 1 rg 0 0 260 230 re f 0 g BT /F 10 Tf 20 110 Td (before) Tj 92 0 Td (" + secret +
                   ") Tj 100 0 Td (after) Tj ET " + GetParam().marker}}
        .Build();
  };
  const Redacted first(make("314159"));
  const Redacted second(make("872604"));
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.Dump(), second.Dump());
  const std::string text = first.Text();
  EXPECT_THAT(text, testing::AllOf(HasSubstr("before"), HasSubstr("after")));
  EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;

  for (const auto render : {test::RenderSharpWithMutool, test::RenderSharpWithPoppler}) {
    const Blackening counts = CountNotBlackened(render(first.Input(), 72).at(0), render(first.Output(), 72).at(0), 16);
    EXPECT_EQ(counts.changed_not_black, 0u);
    EXPECT_EQ(counts.grey_not_black, 0u);
  }
}

const ShapeCase kShapes[] = {
    {"TurnedAndClippedAtOneEdge", "q 0 0 260 120 re W n .6 g .9659 .2588 -.2588 .9659 130 114 cm -45 -18 90 36 re f Q"},
    {"TurnedInACircle",
     "q 130 146 m 147.67 146 162 131.67 162 114 c 162 96.33 147.67 82 130 82 c 112.33 82 98 96.33 98 114 c"
     " 98 131.67 112.33 146 130 146 c h W n .6 g .9659 .2588 -.2588 .9659 130 114 cm -50 -25 100 50 re f Q"},
    {"UprightInACircle",
     "q 130 146 m 147.67 146 162 131.67 162 114 c 162 96.33 147.67 82 130 82 c 112.33 82 98 96.33 98 114 c"
     " 98 131.67 112.33 146 130 146 c h W n .6 g 90 90 80 50 re f Q"},
    {"Triangle", ".6 g 80 95 m 190 95 l 135 145 l h f"},
    {"Ellipse",
     ".6 g 175 114 m 175 126.15 154.85 136 130 136 c 105.15 136 85 126.15 85 114 c 85 101.85 105.15 92 130 92 c"
     " 154.85 92 175 101.85 175 114 c f"},
    {"InNestedAndEvenOddClips",
     "q 130 70 m 172 114 l 130 158 l 88 114 l h W n 60 60 140 110 re 152 60 100 110 re W* n .6 g 90 90 80 50 re f Q"},
    {"TurnedAndPartlyOffThePage", "q .6 g .2588 .9659 -.9659 .2588 130 114 cm -20 -20 200 40 re f Q"},
};

INSTANTIATE_TEST_SUITE_P(Clipped, MarkerShape, testing::ValuesIn(kShapes),
                         [](const auto& row) { return row.param.name; });

// A ring that winds round a point, with bays and a curve, and a lake in it.
std::string Coast(int points, const char* paint) {
  std::string content;
  for (int i = 0; i < points; ++i) {
    const double turn = 2 * std::numbers::pi * i / points;
    const double radius = 150 + 40 * std::sin(5 * turn) + 15 * std::sin(23 * turn) + 4 * std::sin(131 * turn);
    const double x = 300 + radius * std::cos(turn), y = 400 + radius * std::sin(turn);
    if (i % 97 == 1)
      content += std::to_string(x + 9) + " " + std::to_string(y - 9) + " " + std::to_string(x - 9) + " " +
                 std::to_string(y + 9) + " ";
    content += std::to_string(x) + " " + std::to_string(y) + (i == 0 ? " m " : i % 97 == 1 ? " c " : " l ");
  }
  return content + "h 280 380 m 320 380 l 320 420 l 280 420 l h " + paint;
}

using Points = std::vector<CQX_PathPoint>;

std::optional<std::vector<Points>> PointsOf(const redaction::Remains<VUZE_PathObject>& remains) {
  if (!remains)
    return std::nullopt;
  std::vector<Points> pieces;
  for (const std::unique_ptr<VUZE_PathObject>& piece : *remains)
    pieces.emplace_back(piece->path.GetPoints().begin(), piece->path.GetPoints().end());
  return pieces;
}

// What a path cut at each area in turn leaves, from one area to the next.
redaction::Remains<VUZE_PathObject> CutInTurn(const VUZE_PathObject& path, const redaction::AreasAt& all) {
  const redaction::SpendWork nothing = [](uint64_t) {};
  redaction::Remains<VUZE_PathObject> remains;
  for (const redaction::CRedactionArea* area : all.areas) {
    const redaction::AreasAt at = {{area}, all.to_page};
    if (!remains) {
      remains = redaction::RedactPathObject(path, at, nothing);
      continue;
    }
    std::vector<std::unique_ptr<VUZE_PathObject>> next;
    for (std::unique_ptr<VUZE_PathObject>& piece : *remains) {
      if (redaction::Remains<VUZE_PathObject> cut = redaction::RedactPathObject(*piece, at, nothing))
        std::ranges::move(*cut, std::back_inserter(next));
      else
        next.push_back(std::move(piece));
    }
    remains = std::move(next);
  }
  return remains;
}

// Markers in rows and columns over the middle of Coast's page.
std::string Grid(int columns, int rows, const std::string& under_each = "") {
  std::string markers, words;
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const std::string x = std::to_string(110 + column * 33), y = std::to_string(205 + row * 45);
      markers += x + " " + y + " 22 18 re f ";
      if (!under_each.empty())
        words += " BT /F 5 Tf " + x + " " + y + " Td 2 5 Td (" + under_each + ") Tj ET ";
    }
  }
  return words + " .6 g " + markers;
}

// The areas of the markers of a page, every path after its first, as the cut of that first path takes them.
class MarkedAreas {
 public:
  explicit MarkedAreas(TestPage& page, const CQX_AffineMatrix& to_page = {}) {
    for (size_t i = 1; i < page.page.objects().size(); ++i)
      areas_.push_back(redaction::MakeArea(page.At<VUZE_PathObject>(i)).value());
    at_.to_page = to_page;
    for (const redaction::CRedactionArea& area : areas_)
      at_.areas.push_back(&area);
  }
  MarkedAreas(const MarkedAreas&) = delete;
  MarkedAreas& operator=(const MarkedAreas&) = delete;

  const redaction::AreasAt& at() const { return at_; }

 private:
  std::vector<redaction::CRedactionArea> areas_;
  redaction::AreasAt at_;
};

// Each area costs what lies near it, and not the whole outline again.
TEST(CutAtManyAreas, CutsALongOutlineUnderManyMarkers) {
  const Redacted redacted(
      Sample{{"q .4 0 0 .4 0 -40 cm 0 g " + Coast(25000, "f") + Grid(12, 10, "secret") + " Q"}}.Build());
  ASSERT_TRUE(redacted.ok());
  EXPECT_THAT(redacted.Text(), testing::Not(HasSubstr("sec")));
}

// A piece of a long dashed stroke, an object of its own, holds its own points only, not room for the whole outline's.
TEST(CutAtManyAreas, APieceOfALongStrokeHoldsOnlyItsOwnPoints) {
  TestPage page("0 G [3 2] 0 d " + Coast(25000, "S") + Grid(12, 10));
  const MarkedAreas marked(page);
  const redaction::AreasAt& at = marked.at();
  test::FailingHeap heap;
  redaction::Remains<VUZE_PathObject> pieces =
      redaction::RedactPathObject(page.At<VUZE_PathObject>(0), at, [](uint64_t) {});
  ASSERT_TRUE(pieces);
  ASSERT_GT(pieces->size(), 10u);
  size_t points = 0;
  for (const std::unique_ptr<VUZE_PathObject>& piece : *pieces)
    points += piece->path.GetPointCount();
  EXPECT_LE(heap.LiveBytes(), points * sizeof(CQX_PathPoint) + pieces->size() * 1024);
  pieces.reset();
}

// A fill is cut at all its areas at once, visiting only what lies near each, and so is the cut outline of a stroke at
// the areas after the one that made it; both must come out as they would, cut at one area after another.
TEST(CutAtManyAreas, LeavesOfAFillWhatCuttingAtEachAreaInTurnLeaves) {
  struct Case {
    const char* name;
    std::string markers;
    // Where the path's space lies on the page, as a form's matrix would place it.
    CQX_AffineMatrix to_page = {};
  };
  const Case kCases[] = {
      {"a grid", Grid(12, 9)},
      {"a grid over a turned form", Grid(12, 9), {.9f, .3f, -.3f, .9f, 140, -60}},
      {"overlapping, turned and on the lake",
       " .6 g 140 380 90 40 re f 200 390 30 60 re f 200 390 30 60 re f 285 385 30 30 re f 270 300 60 200 re f "
       "q .8 .6 -.6 .8 420 430 cm 0 0 60 25 re f Q q .8 .6 -.6 .8 440 440 cm 0 0 60 25 re f Q 430 380 20 20 re f"},
      {"over all but a cape", " .6 g 100 150 330 500 re f 430 150 100 240 re f"},
  };
  size_t outlines = 0;
  for (const char* paint : {"f", "f*", "S"}) {
    for (const auto& [name, markers, to_page] : kCases) {
      SCOPED_TRACE(std::string(name) + ", " + paint);
      // A wide line, whose miters at the turns reach out of an area from corners deep inside it.
      TestPage page(std::string(*paint == 'S' ? "0 G 6 w " : "0 g ") + Coast(1500, paint) + markers);
      const MarkedAreas marked(page, to_page);
      const redaction::AreasAt& at = marked.at();
      const VUZE_PathObject& coast = page.At<VUZE_PathObject>(0);
      const std::optional<std::vector<Points>> all = PointsOf(redaction::RedactPathObject(coast, at, [](uint64_t) {}));
      const std::optional<std::vector<Points>> in_turn = PointsOf(CutInTurn(coast, at));
      ASSERT_TRUE(all && in_turn);
      ASSERT_EQ(all->size(), in_turn->size());
      if (coast.stroke) {
        const redaction::Remains<VUZE_PathObject> pieces = redaction::RedactPathObject(coast, at, [](uint64_t) {});
        outlines += std::ranges::count_if(*pieces, [](const auto& piece) { return !piece->stroke; });
      }
      for (size_t i = 0; i < all->size(); ++i) {
        ASSERT_EQ((*all)[i].size(), (*in_turn)[i].size());
        size_t differing = 0;
        for (size_t k = 0; k < (*all)[i].size(); ++k) {
          const CQX_PathPoint one = (*all)[i][k], other = (*in_turn)[i][k];
          differing += one.x != other.x || one.y != other.y || one.flags != other.flags;
        }
        EXPECT_EQ(differing, 0u);
      }
    }
  }
  // The stroke's miters made outlines, which the areas after cut as fills.
  EXPECT_GT(outlines, 0u);
}

// Short scribbles over the middle of the page, one subpath each: some closed, some curved, some with a point twice.
std::string Scribbles(int count, const std::string& paint) {
  std::string content;
  for (int i = 0; i < count; ++i) {
    int x = 100 + i * 37 % 400, y = 200 + i * 53 % 440;
    content += std::to_string(x) + " " + std::to_string(y) + " m ";
    for (int k = 0; k < 7; ++k) {
      x += (k * 7 + i) % 9 - 4;
      y += (k * 5 + i) % 7 - 3;
      const std::string at = std::to_string(x) + " " + std::to_string(y);
      content += k == 3 && i % 4 == 0 ? std::to_string(x - 2) + " " + std::to_string(y + 3) + " " +
                                            std::to_string(x + 2) + " " + std::to_string(y - 1) + " " + at + " c "
                                      : at + " l ";
      if (k == 5 && i % 11 == 0)
        content += at + " l ";
    }
    content += i % 3 == 0 ? "h " : "";
  }
  return content + paint;
}

// A line that zigzags across the rows of markers, one subpath of `count` points.
std::string Zigzag(int count) {
  std::string content = "100 200 m ";
  for (int i = 1; i < count; ++i) {
    const int row = i / 400, x = row % 2 ? 500 - i % 400 : 100 + i % 400;
    content += std::to_string(x) + "." + std::to_string(i % 7) + " " + std::to_string(200 + row * 3 + i % 5) + " l ";
  }
  return content + "S";
}

// What a piece is: its points, how it paints, its dashes' phase and each path of its clip.
std::vector<std::string> Described(const redaction::Remains<VUZE_PathObject>& remains) {
  std::vector<std::string> pieces;
  const auto add_points = [](std::string& text, std::span<const CQX_PathPoint> points) {
    for (const CQX_PathPoint& point : points)
      text += std::to_string(point.x) + " " + std::to_string(point.y) + " " + std::to_string(point.flags) + " ";
  };
  for (const std::unique_ptr<VUZE_PathObject>& piece : remains.value()) {
    std::string text = std::string(piece->stroke ? "S " : "f ") +
                       std::to_string(piece->stroke_state ? piece->stroke_state->dash_phase : 0) + " : ";
    add_points(text, piece->path.GetPoints());
    for (const VUZE_ClipPathData* clip : piece->clip_path().Elements()) {
      text += "| ";
      add_points(text, clip->path->GetPoints());
    }
    pieces.push_back(text);
  }
  return pieces;
}

// A stroke of many subpaths is cut at all its areas as it would be, cut at one area after another: its pieces, their
// phases and their clips, solid or dashed, in a turned form, where the areas cut the outline of a wide one, and of one
// subpath.
TEST(CutAtManyAreas, LeavesOfAStrokeOfManySubpathsWhatCuttingAtEachAreaInTurnLeaves) {
  struct Case {
    const char* name;
    std::string pen;
    CQX_AffineMatrix to_page = {};
    // Scribbles where empty.
    std::string stroke = "";
  };
  const Case kCases[] = {
      {"solid", "0 G 1 j 2 w "},
      {"thin with miters", "0 G .5 w "},
      {"dashed", "0 G 1 J [3 2] 1 d 1.5 w "},
      {"dashed oddly in a turned form", "0 G [4] 0 d 2 w ", {.9f, .3f, -.3f, .9f, 140, -60}},
      {"hairline", "0 G 0 w [2 1 3] 0 d "},
      {"wide, whose miters an area outlines", "0 G 6 w "},
      {"a dashed line of one subpath", "0 G 1 j [3 2] 0 d ", {}, Zigzag(8000)},
  };
  for (const auto& [name, pen, to_page, stroke] : kCases) {
    SCOPED_TRACE(name);
    TestPage page(pen + (stroke.empty() ? Scribbles(400, "S") : stroke) + Grid(12, 10));
    const MarkedAreas marked(page, to_page);
    const redaction::AreasAt& at = marked.at();
    const VUZE_PathObject& scribbles = page.At<VUZE_PathObject>(0);
    const std::vector<std::string> all = Described(redaction::RedactPathObject(scribbles, at, [](uint64_t) {}));
    const std::vector<std::string> in_turn = Described(CutInTurn(scribbles, at));
    ASSERT_EQ(all.size(), in_turn.size());
    EXPECT_THAT(all, testing::Contains(HasSubstr("|")));
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(all[i], in_turn[i]) << "piece " << i;
  }
}

// Each area walks the subpaths of a long stroke near it, and the stroke is written out once: a cut at each area in
// turn asked for a copy of the whole stroke at each, 110 copies here. The first area that cuts a line of one subpath
// parts it, and each area after rewrites the parts near it, which may reach far beyond it. Where the areas cut the
// outlines of a wide stroke's miters, each outlines only the subpaths near it: 1,250 copies here when each outlined the
// whole stroke.
TEST(CutAtManyAreas, CutsALongStrokeWithoutCopyingItAtEachArea) {
  struct Case {
    const char* name;
    std::string stroke;
    // How many times the stroke's bytes the cut may ask the heap for.
    size_t copies;
  };
  const Case kCases[] = {
      {"many subpaths", "0 G 1 j " + Scribbles(6000, "S"), 8},
      // The outlines that the areas cut and fill hold many times the points of the lines.
      {"many wide subpaths with miters, whose outlines the areas cut", "0 G 6 w " + Scribbles(6000, "S"), 100},
      {"one long line", "0 G 1 j " + Zigzag(60000), 24},
  };
  for (const auto& [name, stroke, copies] : kCases) {
    SCOPED_TRACE(name);
    TestPage page(stroke + Grid(12, 10));
    const MarkedAreas marked(page);
    const redaction::AreasAt& at = marked.at();
    const VUZE_PathObject& path = page.At<VUZE_PathObject>(0);
    const size_t stroke_bytes = path.path.GetPointCount() * sizeof(CQX_PathPoint);
    test::FailingHeap heap;
    redaction::Remains<VUZE_PathObject> pieces = redaction::RedactPathObject(path, at, [](uint64_t) {});
    ASSERT_TRUE(pieces);
    EXPECT_LT(heap.BytesRequested(), copies * stroke_bytes);
    pieces.reset();
  }
}

}  // namespace
