#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "content/font/face/standard_fonts.h"
#include "content/startup/pdf_library.h"
#include "document/filters/stream_decoding.h"
#include "tests/redaction/secret_case.h"
#include "tests/support/files.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

using testing::AllOf;
using testing::Each;
using testing::HasSubstr;
using testing::Not;

namespace {

// The characters of the first page but spaces whose centres mutool's text places more than a point inside the area. A
// space stays where all of a text that clips goes.
std::string DrawnTextUnder(const std::string& pdf, const CQX_RectF& area) {
  const std::string xml = test::ToolOutput({"mutool", "draw", "-q", "-F", "stext", "-o", "-", pdf, "1"});
  std::smatch page;
  if (!std::regex_search(xml, page, std::regex(R"re(<page [^>]*height="([-0-9.]+)")re")))
    return "";
  const double height = std::stod(page[1]);
  const std::regex character(R"re(<char quad="([-0-9. ]+)"[^>]*c="([^"]*)")re");
  std::string under;
  for (auto found = std::sregex_iterator(xml.begin(), xml.end(), character); found != std::sregex_iterator(); ++found) {
    std::istringstream numbers((*found)[1].str());
    double x = 0;
    double y = 0;
    double sum_x = 0;
    double sum_y = 0;
    for (int corner = 0; corner < 4 && numbers >> x >> y; ++corner) {
      sum_x += x;
      sum_y += y;
    }
    const double cx = sum_x / 4;
    const double cy = height - sum_y / 4;
    if ((*found)[2] != " " && cx > area.left + 1 && cx < area.right - 1 && cy > area.bottom + 1 && cy < area.top - 1)
      under += (*found)[2].str();
  }
  return under;
}

}  // namespace

TEST_P(Secret, IsGoneAndTheRestLooksAsBefore) {
  const Redacted first(GetParam().make("314159").Build());
  const Redacted second(GetParam().make("872604").Build());
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.Dump(), second.Dump());
  EXPECT_THAT(test::ReadWholeFile(first.Output()), Not(HasSubstr("314159")));

  EXPECT_THAT(test::RunTool({"pdftotext", first.Output(), "-"}).err, Not(HasSubstr("xref")));
  const std::string text = first.Text();
  EXPECT_FALSE(std::regex_search(text, std::regex("[0-9]"))) << text;
  const std::string drawn_text = first.DrawnText();
  EXPECT_FALSE(std::regex_search(drawn_text, std::regex("[0-9]"))) << drawn_text;
  if (GetParam().upright) {
    EXPECT_EQ(DrawnTextUnder(first.Output(), GetParam().area), "") << "mutool finds text under the area";
  }
  for (const std::string& word : GetParam().kept)
    EXPECT_THAT(text, HasSubstr(word));

  const std::vector<test::Picture> before = test::RenderWithMutool(first.Input());
  const std::vector<test::Picture> after = test::RenderWithMutool(first.Output());
  ASSERT_EQ(after.size(), before.size());
  for (size_t page = 0; page < before.size() && GetParam().by_mutool; ++page)
    EXPECT_EQ(CountChangesOutside(before[page], after[page], GetParam().area, 1, 40), 0u) << "page " << page;
  EXPECT_EQ(*after[0].At(130, 115), 0) << "the box is black";
  if (!GetParam().by_poppler_too)
    return;
  const std::vector<test::Picture> before_poppler = test::RenderWithPoppler(first.Input());
  const std::vector<test::Picture> after_poppler = test::RenderWithPoppler(first.Output());
  ASSERT_EQ(after_poppler.size(), before_poppler.size());
  for (size_t page = 0; page < before_poppler.size(); ++page)
    EXPECT_EQ(CountChangesOutside(before_poppler[page], after_poppler[page], GetParam().area, 1, 40), 0u)
        << "page " << page << ", by poppler";
}

namespace {

using S = const std::string&;

std::string Text(const std::string& operators) {
  return " BT /F 10 Tf " + operators + " ET ";
}

// "before", the secret and "after", with just the secret in the area.
std::string Line(const std::string& secret) {
  return Text("52 110 Td (before  " + secret + "     after) Tj");
}

std::string Deflated(const std::string& data) {
  InitPdfLibrary();
  return test::AsText(PDF_FlateEncode(test::AsBytes(data))->Span());
}

std::string Form(const std::string& entries, const std::string& content) {
  return StreamObject("/Subtype /Form /BBox [-500 -500 500 500] " + entries, content);
}

// A tiling pattern that lays one cell over the page, unless the entries say otherwise.
std::string Cell(const std::string& entries, const std::string& content) {
  return StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 /YStep 230 " + entries,
                      content);
}

// The secret as the samples of an image, which is drawn wholly inside the area.
std::string SecretImage(const std::string& secret) {
  return StreamObject("/Subtype /Image /Width 6 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", secret);
}
const std::string kDrawSecretImage = " q 40 0 0 8 110 119 cm /I Do Q ";

// A cell with the secret between two words, and its image, which is object `image`.
std::string SecretCell(const std::string& entries, const std::string& secret, int image) {
  return Cell(entries + " /Resources << /Font << /F 4 0 R >> /XObject << /I " + std::to_string(image) + " 0 R >> >>",
              Line(secret) + kDrawSecretImage);
}

// A band across the area, which shows the cell's words beside it.
const std::string kBand = " 40 90 200 50 re f ";

std::string TwoByteHex(const std::string& text) {
  std::string hex;
  for (const char letter : text)
    hex += "00" + test::ToHex(test::AsBytes({&letter, 1}));
  return "<" + hex + ">";
}

std::string CidFont(const std::string& encoding) {
  return "<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /" + encoding +
         " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Absent /DW 600 /DW2 [880 -400]"
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         " /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 >> >>] >>";
}

const std::string kDigitWidths = "/Widths [600 600 600 600 600 600 600 600 600 600]";

// A Type 3 font whose digits all have the procedure of object 6, and more entries.
std::string Type3Digits(const std::string& matrix, const std::string& more = "",
                        const std::string& widths = "/FirstChar 48 /LastChar 57 " + kDigitWidths) {
  return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [" + matrix + "] " + widths +
         " /Encoding << /Differences "
         "[48 /zero /one /two /three /four /five /six /seven /eight /nine] >> /CharProcs << /zero 6 0 R /one 6 0 R "
         "/two 6 0 R /three 6 0 R /four 6 0 R /five 6 0 R /six 6 0 R /seven 6 0 R /eight 6 0 R /nine 6 0 R >> " +
         more + " >>";
}

// Each digit on its own, 6 apart, from 20 180 on: far above the area.
std::string DigitsAbove(const std::string& secret) {
  std::string shown = " BT /T 10 Tf 20 180 Td ";
  for (const char digit : secret)
    shown += "(" + std::string(1, digit) + ") Tj 6 0 Td ";
  return shown + "ET ";
}

const std::string kWitness = Text("20 40 Td (witness) Tj");
const std::string kType3Resources = "/Font << /F 4 0 R /T 5 0 R >>";

// Text of a font that is not embedded and states no widths, whose digits viewers give Times' width of 6 at size 12,
// so that the secret ends at the area's edge. Measured as 6.672 wide, the last digit's centre lies outside.
Sample UnmeasuredFont(const std::string& entries, const std::string& secret) {
  return Sample{{"BT /U 12 Tf 124 108 Td (" + secret + ") Tj ET" + kWitness + kMarker},
                "/Font << /F 4 0 R /U 5 0 R >>",
                {"<< /Type /Font " + entries + " >>"}};
}

const std::vector<std::string> kAround = {"before", "after"};
const std::string kOwnFont = "/Resources << /Font << /F 4 0 R >> >>";

// Thin crossed lines every 8 points.
const std::string kHatchCell =
    StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 /Resources << >>",
                 "0.3 0.3 0.3 RG 0.3 w 0 0 m 8 8 l S 0 8 m 8 0 l S");

// A cell every 100 points with a bar, which shows beside the area, and the secret, which only the copy at 100 100 shows
// in the area; the box of a path that paints inside the area and elsewhere would take in other copies of it.
std::string WordCell(S secret, const std::string& paint_type = "/PaintType 1") {
  return StreamObject(
      "/PatternType 1 " + paint_type + " /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + kOwnFont,
      "0 0 1 rg 60 0 10 100 re f 0 g" + Text("5 10 Td (" + secret + ") Tj"));
}

// A cell every 100 points whose square paints under a soft mask of the cell's ExtGState, whose group, object 6, holds
// the secret at the place of WordCell's. The content paints with the cell in the area at the copy at 100 100, and
// beside it by the right edges of further copies, which the secret does not reach: it shows only in the area.
SecretCase MaskedInACell(const char* name, const std::string& beside, const std::string& mask,
                         const std::string& group = "", const std::string& cell = "/M gs 0 0 1 rg 0 0 100 100 re f",
                         const std::string& more = "") {
  return {
      name,
      [=](S s) {
        std::vector<std::string> objects = {
            StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 "
                         "/Resources << /ExtGState << /M << /SMask << " +
                             mask + " /G 6 0 R >> >> >> /XObject << /X 7 0 R >> >>",
                         cell),
            StreamObject("/Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency " + group + " >> " + kOwnFont,
                         "1 g 0 0 100 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj"))};
        if (!more.empty())
          objects.push_back(more);
        return Sample{{"/Pattern cs /T scn 105 105 50 20 re f" + beside + kMarker}, "/Pattern << /T 5 0 R >>", objects};
      },
      {},
      kArea,
      true};
}
// Two copies beside the area, at which the square is kept, or one, at which it is cut.
const std::string kTwoCopiesBeside = " 270 105 30 20 re f 270 205 30 20 re f ";
const std::string kOneCopyBeside = " 270 105 30 20 re f ";

const std::string kAxial =
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 "
    "0] "
    "/C1 [0 0 1] /N 1 >> >>";

// A cell like MaskedInACell's whose content paints with a shading pattern, whose ExtGState sets the soft mask instead.
// Neither renderer draws that mask, but its text is in the file.
SecretCase ShadingMaskedInACell(const char* name, const std::string& beside, const std::string& cell,
                                const std::string& more = "") {
  return {
      name,
      [=](S s) {
        std::vector<std::string> objects = {
            StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 "
                         "/Resources << /Pattern << /S << /PatternType 2 /Shading " +
                             kAxial +
                             " /ExtGState << /SMask << /S /Luminosity /G 6 0 R >> >> >> >> /XObject << /X 7 0 R "
                             ">> /Shading << /Sh " +
                             kAxial + " >> >>",
                         cell),
            StreamObject("/Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> " + kOwnFont,
                         "1 g 0 0 100 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj"))};
        if (!more.empty())
          objects.push_back(more);
        return Sample{{"/Pattern cs /T scn 105 105 50 20 re f" + beside + kMarker}, "/Pattern << /T 5 0 R >>", objects};
      },
      {},
      kArea,
      true};
}

// Cells every 100 points, each painting all over with the next, `depth` deep, and then WordCell's without its bar: the
// secret shows only in the area, seen through a copy of every cell around it.
SecretCase NestedCells(const char* name, int depth) {
  return {name,
          [depth](S s) {
            std::vector<std::string> objects;
            for (int level = 0; level + 1 < depth; ++level)
              objects.push_back(
                  StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep "
                               "100 /YStep 100 /Resources << /Pattern << /U " +
                                   std::to_string(6 + level) + " 0 R >> >>",
                               "/Pattern cs /U scn 0 0 100 100 re f"));
            objects.push_back(StreamObject(
                "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + kOwnFont,
                "0 0 1 rg 0 0 100 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj")));
            return Sample{{"/Pattern cs /T scn 105 105 50 20 re f" + kTwoCopiesBeside + kMarker},
                          "/Pattern << /T 5 0 R >>",
                          objects};
          },
          {},
          kArea,
          true};
}

// Content that paints with the cell of WordCell, which is object 5.
SecretCase PaintsApart(const char* name, const std::string& content) {
  return {name,
          [content](S s) {
            return Sample{{content + kMarker}, "/Pattern << /T 5 0 R >>", {WordCell(s)}};
          },
          {},
          kArea,
          true};
}

// Content that paints with a pattern, object 5, whose cell every 100 points paints all over with the cell of WordCell.
SecretCase PaintsApartWithANestedPattern(const char* name, const std::string& content) {
  return {name,
          [content](S s) {
            return Sample{{content + kMarker},
                          "/Pattern << /T 5 0 R >>",
                          {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100"
                                        " /YStep 100 /Resources << /Pattern << /U 6 0 R >> >>",
                                        "/Pattern cs /U scn 0 0 100 100 re f"),
                           WordCell(s)}};
          },
          {},
          kArea,
          true};
}

// A form that paints with the colour that the content drawing it chose: the pattern of WordCell.
SecretCase PaintsApartInAForm(const char* name, const std::string& choice, const std::string& form) {
  return {name,
          [choice, form](S s) {
            return Sample{{choice + " /A Do" + kMarker},
                          "/Pattern << /T 5 0 R >> /XObject << /A 6 0 R >>",
                          {WordCell(s), Form("", form)}};
          },
          {},
          kArea,
          true};
}

// A rectangle in the area, and in the same path a strip 40 below it across the page.
const std::string kRectangleAndStrip = " 105 105 50 20 re 0 63 260 2 re ";

// A rectangle in the area, and in the same subpath an arm that leaves it and crosses the page 40 above it.
const std::string kLShape = " 105 105 m 155 105 l 155 163 l 260 163 l 260 165 l 150 165 l 150 125 l 105 125 l h ";

// A rectangle in the area, and in the same path one whose edges cross the copies of the secret at 200 100 and 200 200
// but which paints nothing: given twice, which cancels under the even-odd rule, or once each way, which cancels under
// the nonzero rule.
const std::string kRectangleAndTwiceOver = " 105 105 50 20 re 200 100 20 130 re 200 100 20 130 re ";
const std::string kRectangleAndEachWayOver =
    " 105 105 50 20 re 200 100 20 130 re 200 100 m 200 230 l 220 230 l 220 100 l h ";

// A form whose Matrix holds an integer beyond 32 or 64 bits, drawn at its inverse: a viewer reads the integer as a
// real.
Sample ScaledByLongInteger(S secret, const std::string& integer, const std::string& inverse) {
  return Sample{{"q " + inverse + " 0 0 " + inverse + " 0 0 cm /X Do Q" + kMarker},
                "/XObject << /X 5 0 R >>",
                {Form("/Matrix [" + integer + " 0 0 " + integer + " 0 0] " + kOwnFont, Line(secret))}};
}

// A row whose font is neither embedded nor measured, judged by both renderers.
SecretCase Unmeasured(const char* name, const std::string& font) {
  return {name, [font](S s) { return UnmeasuredFont(font, s); }, {"witness"}, kArea, true};
}

// A row whose Widths array viewers read alike, but for codes that no digit has: they stack the digits at 124 where the
// engine gave them widths of 6.672 or 7.2 at size 12, which end the secret beyond the area. A Type 3 digit paints a
// box.
SecretCase OddWidths(const char* name, const std::string& font, bool by_poppler_too = true) {
  return {name,
          [font](S s) {
            Sample sample = UnmeasuredFont("", s);
            sample.more = {font, StreamObject("", "600 0 d0 0 0 500 700 re f")};
            return sample;
          },
          {"witness"},
          kArea,
          by_poppler_too};
}

std::string OddType3Widths(const std::string& widths) {
  return Type3Digits("0.001 0 0 0.001 0 0", "", widths);
}

// Viewers advance a space that the Differences call .notdef by the font's space, which puts the secret from 101 on.
SecretCase UndefinedSpaces(const char* name, const std::string& font) {
  return {name,
          [font](S s) {
            return Sample{{"BT /U 12 Tf 95 108 Td (  " + s + ") Tj ET" + kWitness + kMarker},
                          "/Font << /F 4 0 R /U 5 0 R >>",
                          {"<< /Type /Font /Subtype /Type1 /BaseFont /" + font +
                           " /Encoding << /Differences [32 /.notdef] >> >>"}};
          },
          {"witness"},
          kArea,
          true};
}

// A transparency group, painted in `state` under `cm`, that paints a shading over all that it clips to, and the
// secret's line turned back from where the group's `matrix` and `cm` turn it. Where this turns the group's box, poppler
// clips what such a group paints to the upright box around it, mutool to the box itself.
SecretCase TurnedGroup(const char* name, const std::string& group, const std::string& state, const std::string& cm,
                       const std::string& matrix) {
  return {name,
          [=](S s) {
            return Sample{
                {"q /A gs " + cm + " cm /G Do Q" + kMarker},
                "/ExtGState << /A << " + state + " >> >> /XObject << /G 5 0 R >>",
                {StreamObject("/Subtype /Form /BBox [10 10 250 220] /Matrix [" + matrix + "] /Group << " + group +
                                  " >> /Resources << /Font << /F 4 0 R >> /Shading << /S 6 0 R >> >>",
                              "/S sh q .94 -.342 .342 .94 0 0 cm" + Line(s) + "Q"),
                 "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 260 230] /Extend [true true] /Function << "
                 "/FunctionType 2 /Domain [0 1] /C0 [0 .3 0] /C1 [1 1 .8] /N 1 >> >>"}};
          },
          kAround, kArea, true};
}

const std::string kTurn = ".94 .342 -.342 .94 0 0";
const std::string kUpright = "1 0 0 1 0 0";

// A cell every 100 points with a bar and the secret, which a form's fill near the area shows only under it, with
// `far` after it on the page: form 7 fills as `far` does on the page. The form lies a fraction of a pixel off, unless
// `at` says otherwise, so that the far fill draws its cells where mutool laid them out for the form.
Sample FarFill(const std::string& secret, const std::string& far, const std::string& at = "0.4 0.3") {
  return Sample{
      {"q 1 0 0 1 " + at + " cm /X Do Q " + far + Text("20 60 Td (witness) Tj") + kMarker},
      "/Pattern << /T 5 0 R >> /XObject << /X 6 0 R /Y 7 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + kOwnFont,
                    "0 0 1 rg 60 0 10 100 re f 0 g BT /F 10 Tf 5 10 Td (" + secret + ") Tj ET"),
       Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 60 100 110 25 re f"),
       Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 0 150 260 50 re f")}};
}

// FarFill, whose page also fills `far` with the pattern Q, object 8: a cell of `entries` and content `cell` that paints
// with T, directly or, `deeper`, through the cell R, object 9, that Q lays out.
SecretCase FarCellBand(const char* name, const std::string& entries, const std::string& cell, const std::string& far,
                       bool deeper = false) {
  return {name,
          [=](S s) {
            Sample sample = FarFill(s, "q /Pattern cs /Q scn " + far + " Q");
            sample.resources = "/Pattern << /T 5 0 R /Q 8 0 R >> /XObject << /X 6 0 R /Y 7 0 R >>";
            if (deeper)
              sample.more.push_back(
                  StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 300 300] "
                               "/XStep 300 /YStep 300 /Matrix [1 0 0 1 -11 5] /Resources << "
                               "/Pattern << /R 9 0 R >> >>",
                               "/Pattern cs /R scn 0 0 300 300 re f"));
            sample.more.push_back(Cell(entries + " /Resources << /Pattern << /T 5 0 R >> >>", cell));
            return sample;
          },
          {"witness"},
          kArea,
          true};
}
const std::string kFarBand = "0 165 260 50 re f";

// FarFill without a far fill on the page: the annotation with `entries`, object 8, draws form 7 over it.
Sample FarFillInAnnotation(const std::string& secret, const std::string& entries) {
  Sample sample = FarFill(secret, "");
  sample.more.push_back("<< /Type /Annot /F 4 " + entries + " >>");
  sample.page_entries = "/Annots [8 0 R]";
  return sample;
}

// The line in the form X, drawn after a square of the page, past `before` in the form.
Sample LineOfAFormPast(const std::string& before, S s) {
  return Sample{
      {"/X Do 0 0 1 rg 20 20 30 30 re f" + kMarker}, "/XObject << /X 5 0 R >>", {Form(kOwnFont, before + Line(s))}};
}

// The line in the cell of the pattern T, which fills a box beside the marker, past `before` in the cell.
Sample LineOfACellPast(const std::string& before, S s) {
  return Sample{{"/Pattern cs /T scn 105 105 50 20 re f" + kMarker, ""},
                "/Pattern << /T 5 0 R >>",
                {Cell(kOwnFont, before + Line(s))}};
}

const SecretCase kCases[] = {
    {"Line", [](S s) { return Sample{{Line(s) + kMarker}}; }, kAround},
    {"DrawnOverTheMarker", [](S s) { return Sample{{kMarker + Line(s)}}; }, kAround},
    {"SeveralRuns",
     [](S s) {
       return Sample{{Text("100 110 Td [(" + s + ") -3000 (after) 9600 (" + s + ") 8400 (before)] TJ") + kMarker}};
     },
     kAround},
    {"SpacesAndCommas", [](S s) { return Sample{{Line(s.substr(0, 2) + ", " + s.substr(2, 2)) + kMarker}}; }, kAround},
    {"ScaledAndSpaced",
     [](S s) { return Sample{{Text("50 Tz 2 Tc 3 Ts 2 0 0 2 44 105 Tm (before " + s + "  after) Tj") + kMarker}}; }},
    {"Turned", [](S s) { return Sample{{Text("0 .5 -.5 0 130 76 Tm (before  " + s + "     after) Tj") + kMarker}}; },
     kAround},
    {"Invisible", [](S s) { return Sample{{"3 Tr" + Line(s) + kMarker}}; }, kAround},
    // Outside a glyph, viewers pass over d1 and draw the marker after it in its colour.
    {"MarkerAfterD1", [](S s) { return Sample{{"0 0 0 0 0 0 d1" + Line(s) + kMarker}}; }, kAround, kArea, true},
    // Both viewers pass over parameters of another shape than the filters, here a predictor that the data lacks.
    {"FormWithParametersOfAnotherShape",
     [](S s) {
       return Sample{
           {"/X Do" + kMarker},
           "/XObject << /X 5 0 R >>",
           {Form(kOwnFont + " /Filter /FlateDecode /DecodeParms [<< /Predictor 12 /Columns 4 >>]", Deflated(Line(s)))}};
     },
     kAround, kArea, true},
    {"Clipping", [](S s) { return Sample{{"q 7 Tr" + Line(s) + "1 0 0 rg 0 0 260 230 re f Q" + kMarker}}; }},
    {"ClippingNothing", [](S s) { return Sample{{"q 7 Tr" + Line(s) + "Q" + kMarker}}; }},
    // mutool clips the rest of a block to text that clips as soon as text of another mode follows it.
    {"ClippingWithinABlock",
     [](S s) {
       return Sample{{Text("52 110 Td (before  ) Tj 7 Tr (" + s + ") Tj 0 Tr (     after) Tj 0 -20 Td (below) Tj") +
                      "0 0 1 rg 0 0 260 230 re f" + kMarker}};
     },
     kAround, kArea, true},
    // Where the marker alone comes after the block, it alone carries the clip.
    {"ClippingWithinABlockBeforeTheMarkerAlone",
     [](S s) {
       return Sample{
           {Text("52 110 Td (before  ) Tj 7 Tr (" + s + ") Tj 0 Tr (     after) Tj 0 -20 Td (below) Tj") + kMarker}};
     },
     kAround, kArea, true},
    {"ClippingWhollyInside",
     [](S s) { return Sample{{"q 4 Tr" + Text("105 110 Td (" + s + ") Tj") + "0 0 260 230 re f Q" + kMarker}}; }},
    {"CidFont",
     [](S s) {
       return Sample{{Text("52 110 Td " + TwoByteHex("before  " + s + "     after") + " Tj") + kMarker},
                     "/Font << /F 5 0 R >>",
                     {CidFont("Identity-H")}};
     }},
    {"Vertical",
     [](S s) {
       return Sample{{Text("130 170 Td [" + TwoByteHex("before") + " 1600 " + TwoByteHex(s) + " 2000 " +
                           TwoByteHex("after") + "] TJ") +
                      kMarker},
                     "/Font << /F 5 0 R >>",
                     {CidFont("Identity-V")}};
     }},
    {"TurnedArea",
     [](S s) { return Sample{{".8 .6 -.6 .8 95 -55 cm" + Line(s) + kMarker}}; },
     {},
     {92, 168, 82, 148},
     false,
     true,
     false},
    {"NestedAndTurnedForms",
     [](S s) {
       return Sample{{"q 0 2 -2 0 30 0 cm /A Do Q" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Matrix [0 -.5 .5 0 0 0] /Resources << /XObject << /B 6 0 R >> >>", "/B Do"),
                      Form("/Matrix [1 0 0 1 -30 0] " + kOwnFont, Line(s))}};
     },
     kAround},
    // Both viewers clip a form to the first four numbers of a box that gives more, and take the first six of a matrix.
    {"FormWithMoreThanFourNumbersInItsBox",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230 1]", Line(s))}};
     },
     kAround, kArea, true},
    {"FormWithMoreThanSixNumbersInItsMatrix",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 300 300] /Matrix [1 0 0 1 -30 -20 0]",
                                   Text("82 130 Td (before  " + s + "     after) Tj"))}};
     },
     kAround, kArea, true},
    {"FormWithFiveNumbersInItsMatrix",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 300 300] /Matrix [1 0 0 1 -30]",
                                   Text("82 110 Td (before  " + s + "     after) Tj"))}};
     },
     kAround, kArea, true},
    // mutool clips a form to a box of three numbers with a zero for the fourth, and poppler draws no such form, nor
    // shows its words.
    {"FormWithThreeNumbersInItsBox",
     [](S s) {
       return Sample{
           {"/A Do" + kMarker}, "/XObject << /A 5 0 R >>", {StreamObject("/Subtype /Form /BBox [0 230 260]", Line(s))}};
     },
     {},
     kArea,
     true},
    {"FormUsedTwiceUnderAreas",
     [](S s) {
       return Sample{{"/A Do" + kMarker, "/A Do" + kMarker}, "/XObject << /A 5 0 R >>", {Form("", Line(s))}};
     },
     kAround},
    {"FormListedByAnotherPage",
     [](S s) {
       return Sample{{"/A Do" + kMarker, Line("public")}, "/XObject << /A 5 0 R >>", {Form("", Line(s))}};
     },
     kAround},
    {"HiddenByTheFormsBox",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 90 200] " + kOwnFont, Line(s))}};
     }},
    // Both viewers run a form drawn in a text block on the block's line, and show its text there.
    {"TextOfAFormOnTheLineOfTheBlockThatDrawsIt",
     [](S s) {
       return Sample{{"BT /F 10 Tf 52 150 Td (ab) Tj /A Do ET" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form(kOwnFont, "53 -40 Td (" + s + ") Tj")}};
     },
     {"ab"}},
    // A form there may leave mutool a text matrix that turns or scales otherwise than the block's, which poppler keeps:
    // such a block far from the areas stays where each viewer shows it.
    {"LineBesideABlockWhoseFormTurnsTheTextAfterIt",
     [](S s) {
       return Sample{{"BT /F 10 Tf 20 200 Td (ab) Tj 1 0 0 1 0 0 cm /A Do (cd) Tj 0 -12 Td 150 Tz (ef) Tj 100 Tz ET" + Line(s) +
                         kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Matrix [2 0 0 2 0 0]", "1.5 0 0 1.5 0 0 cm BT 0 1 -.8 0 220 20 Tm ET")}};
     },
     {"ab", "cd", "ef"}},
    // A form there that shows text before a BT of its own shows it from the block's place in mutool, and from its box's
    // corner in poppler; mutool goes on from where it left the text, and poppler from the block's place.
    {"LineBesideTextThatAFormShowsFromItsBlocksPlace",
     [](S s) {
       return Sample{{"BT /F 10 Tf 20 200 Td (ab) Tj 1 0 0 1 0 0 cm /A Do (cd) Tj 0 -12 Td (ef) Tj ET" + Line(s) +
                      kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Matrix [1.5 0 0 1 5 5]", "(gh) Tj [-300 (ij)] TJ 2 Tc (kl) Tj")}};
     },
     {"ab", "cd", "ef"}},
    // mutool draws the text of a block within a form drawn there, under the form's matrix and box.
    {"LineBesideTextThatAFormDrawsUnderItsMatrix",
     [](S s) {
       return Sample{{"BT /F 10 Tf 20 200 Td (ab) Tj 0 -12 Td (cd) Tj /A Do (ef) Tj ET" + Line(s) + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Matrix [0 .5 -.5 0 240 0]", "0 0 1 rg 0 0 5 5 re f")}};
     },
     {"ab", "cd", "ef"}},
    TurnedGroup("TransparencyGroupTurnedByItsMatrix", "/S /Transparency", "/ca .5", kUpright, kTurn),
    TurnedGroup("KnockoutGroupTurnedByThePage", "/S /Transparency /K true", "", kTurn, kUpright),
    TurnedGroup("IsolatedGroupUnderABlendMode", "/S /Transparency /I true /CS /DeviceRGB", "/BM /Multiply", kUpright,
                kTurn),
    TurnedGroup("GroupScaledAndTurned", "/S /Transparency", "/CA .5 /ca .5", ".8 0 0 .8 25 20", kTurn),
    {"SoftMaskOfText",
     [](S s) {
       return Sample{{"q /M gs 0 0 1 rg 0 0 260 230 re f Q" + kMarker},
                     "/ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R >> >> >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >> " + kOwnFont,
                                   "1 g 0 0 260 230 re f 0 g" + Line(s))}};
     },
     kAround, kArea, true},
    // The mask is placed by the CTM in force where it is set, and a form that paints under it has it too.
    {"SoftMaskSetUnderACtm",
     [](S s) {
       return Sample{{"q .5 0 0 .5 50 55 cm /M gs 2 0 0 2 -100 -110 cm 0 0 1 rg 0 0 260 230 re f /A Do Q" + kMarker},
                     "/ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R >> >> >> /XObject << /A 6 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >> " + kOwnFont,
                                   "1 g 0 0 260 230 re f 0 g" + Line(s)),
                      Form("", "1 0 0 rg 20 20 30 30 re f")}};
     },
     {"before"},
     kArea,
     true},
    {"SoftMaskInAPatternCell",
     [](S s) {
       return Sample{{"/Pattern cs /T scn 0 0 260 230 re f" + kMarker},
                     "/Pattern << /T 6 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >> " + kOwnFont,
                                   "1 g 0 0 260 230 re f 0 g" + Line(s)),
                      Cell("/Resources << /ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
                           "/M gs 0 0 1 rg 0 0 260 230 re f")}};
     },
     {},
     kArea,
     true},
    // Neither renderer draws the mask of a shading pattern's ExtGState, but its text is in the file.
    {"SoftMaskOfAShadingPattern",
     [](S s) {
       return Sample{{"/Pattern cs /S scn 0 0 260 230 re f" + kMarker},
                     "/Pattern << /S << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 "
                     "260 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> "
                     "/ExtGState << /SMask << /S /Luminosity /G 5 0 R >> >> >> >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >> " + kOwnFont,
                                   "1 g 0 0 260 230 re f 0 g" + Line(s))}};
     },
     {},
     kArea,
     true},
    // So it is where a form that the area meets chose the pattern and paints in no colour.
    {"SoftMaskOfAShadingPatternThatAFormChoseForAShading",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 6 0 R >>",
                     {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >> " + kOwnFont,
                                   "1 g 0 0 260 230 re f 0 g" + Line(s)),
                      StreamObject("/Subtype /Form /BBox [0 0 260 230] /Resources << /Pattern << /S << /PatternType 2 "
                                   "/Shading " +
                                       kAxial +
                                       " /ExtGState << /SMask << /S /Luminosity /G 5 0 R >> >> >> >> /Shading "
                                       "<< /Sh " +
                                       kAxial + " >> >>",
                                   "/Pattern cs /S scn /Sh sh")}};
     },
     {},
     kArea,
     true},
    // poppler keeps the page's mask where it paints cells that overlap, one by one, unless their content clears it.
    {"CellUnderASoftMaskOfThePage",
     [](S s) {
       return Sample{{"q /M gs /Pattern cs /T scn 0 0 260 230 re f Q" + kMarker},
                     "/Pattern << /T 5 0 R >> /ExtGState << /M << /SMask << /S /Luminosity /G 6 0 R >> >> >>",
                     {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 "
                                   "/YStep 200 " +
                                       kOwnFont,
                                   "0 0 1 rg 0 0 260 230 re f 1 g" + Line(s)),
                      StreamObject("/Subtype /Form /BBox [0 0 260 230] /Group << /S /Transparency >>",
                                   "0.8 g 0 0 260 115 re f 0.3 g 0 115 260 115 re f")}};
     },
     {},
     kArea,
     true},
    MaskedInACell("SoftMaskOfACellObjectKeptAtTwoCopies", kTwoCopiesBeside, "/S /Luminosity"),
    MaskedInACell("SoftMaskOfACellObjectCutAtOneCopy", kOneCopyBeside, "/S /Luminosity"),
    MaskedInACell("AlphaSoftMaskOfAKeptCellObject", kTwoCopiesBeside, "/S /Alpha"),
    MaskedInACell("SoftMaskWithABackdropAndTransfer", kTwoCopiesBeside,
                  "/S /Luminosity /BC [0.5] /TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
                  "/CS /DeviceGray"),
    MaskedInACell("SoftMaskSharedByTwoObjectsOfACell", kTwoCopiesBeside, "/S /Luminosity", "",
                  "/M gs 0 0 1 rg 0 0 50 100 re f 1 0 0 rg 50 0 50 100 re f"),
    // The form takes the mask from the cell's resources.
    MaskedInACell("SoftMaskSetInAFormOfACell", kTwoCopiesBeside, "/S /Luminosity", "", "/X Do",
                  StreamObject("/Subtype /Form /BBox [0 0 100 100]", "/M gs 0 0 1 rg 0 0 100 100 re f")),
    ShadingMaskedInACell("ShadingMaskOfACellObjectKeptAtTwoCopies", kTwoCopiesBeside,
                         "/Pattern cs /S scn 0 0 100 100 re f"),
    ShadingMaskedInACell("ShadingMaskOfACellObjectCutAtOneCopy", kOneCopyBeside, "/Pattern cs /S scn 0 0 100 100 re f"),
    ShadingMaskedInACell("ShadingMaskOfAStrokeInACell", kTwoCopiesBeside, "200 w /Pattern CS /S SCN 0 50 m 100 50 l S"),
    ShadingMaskedInACell("ShadingMaskOfAnImageMaskInACell", kTwoCopiesBeside,
                         "/Pattern cs /S scn q 100 0 0 100 0 0 cm BI /IM true /W 8 /H 1 /BPC 1 ID ! EI Q"),
    // Content that chose the pattern and paints in no colour: its mask's group is in the file all the same.
    ShadingMaskedInACell("ShadingMaskOfAShadingInACell", kTwoCopiesBeside, "/Pattern cs /S scn /Sh sh"),
    ShadingMaskedInACell("ShadingMaskOfAnImageInACell", kTwoCopiesBeside,
                         "/Pattern cs /S scn q 100 0 0 100 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID ! EI Q"),
    // The form inherits the pattern from the cell, whose content chose it.
    ShadingMaskedInACell("ShadingMaskOfAFormInACellInheritingIt", kTwoCopiesBeside, "/Pattern cs /S scn /X Do",
                         StreamObject("/Subtype /Form /BBox [0 0 100 100]", "0 0 100 100 re f")),
    // Each cell lays the next out from its first position and from each, which copies of cells share.
    NestedCells("CellsNestedFourteenDeep", 14),
    NestedCells("CellsNestedFortyDeep", 40),
    {"UnusedResourceAndOrphan",
     [](S s) {
       return Sample{{kMarker}, "", {Form("", Line(s)), "(" + s + ")"}, "/Resources << /XObject << /A 5 0 R >> >>"};
     }},
    {"ActualText",
     [](S s) {
       return Sample{{"/Span << /ActualText (" + s + ") >> BDC /Span /P BDC" + Line(s) + "EMC EMC" + kMarker, ""},
                     "/Properties << /P << /Alt (" + s + ") /E (" + s + ") >> >>"};
     },
     kAround},
    {"StructureElements",
     [](S s) {
       return Sample{
           {"/P << /MCID 3 >> BDC" + Line(s) + "EMC /A Do" + kMarker},
           "/XObject << /A 9 0 R >>",
           {"<< /Type /StructTreeRoot /K 6 0 R >>", "<< /S /Sect /Pg 20 0 R /Alt (" + s + ") /K [7 0 R 8 0 R] >>",
            "<< /S /P /ActualText (" + s + ") /K 3 >>",
            "<< /S /P /E (" + s + ") /K << /Type /MCR /MCID 0 /Stm 9 0 R >> >>",
            Form("/StructParents 1", "/P << /MCID 0 >> BDC" + Line(s) + "EMC")},
           "",
           "/StructTreeRoot 5 0 R"};
     },
     kAround},
    {"Thumbnail",
     [](S s) {
       return Sample{{kMarker}, "", {StreamObject("/Width 6", s)}, "/Thumb 5 0 R"};
     }},
    {"PathPoints",
     [](S s) {
       const std::string point = " 13" + s.substr(0, 1) + "." + s.substr(1, 2) + " 11" + s.substr(3, 1);
       const std::string shape = "20 20 m 110 105 l" + point + " l 150 105 l 240 20 l ";
       return Sample{{shape + "b 105 105 m" + point + " 150 120 140 105 c f" + kMarker}};
     }},
    {"StrokedPathPoints",
     [](S s) {
       std::string points;
       for (size_t i = 0; i < s.size(); i += 2)
         points += " " + std::to_string(118 + 6 * i + s[i] - '0') + " " + std::to_string(108 + s[i + 1] - '0') + " l";
       // The round caps reach out of the area on its left.
       return Sample{{"0 0 1 RG 8 w 1 J 1 j 101 104 m 112 104 l" + points + " 112 126 l 101 126 l S" + kMarker}};
     }},
    {"Pattern",
     [](S s) {
       return Sample{{"/Pattern cs /T scn 105 105 50 20 re f" + kMarker, ""},
                     "/Pattern << /T 5 0 R >>",
                     {Cell(kOwnFont, Line(s))}};
     }},
    // mutool draws a pattern's cell once, where the first fill of more than a step lays it out, and moves that drawing
    // by whole pixels to every later fill: here the first lies under the area, in a form placed a fraction of a pixel
    // off, and the fill beside the area has to keep its place.
    {"HatchFirstFilledUnderTheArea",
     [](S s) {
       return Sample{
           {"q 1 0 0 1 100.4 100.3 cm /X Do Q /Pattern cs /H scn 10 150 240 70 re f" + Line(s) + kMarker},
           "/Pattern << /H 5 0 R >> /XObject << /X 6 0 R >>",
           {kHatchCell, Form("/Resources << /Pattern << /H 5 0 R >> >>", "/Pattern cs /H scn 5 5 40 20 re f")}};
     },
     {"before", "after"},
     kArea,
     true},
    {"HatchFirstFilledUnderTheAreaInATurnedForm",
     [](S s) {
       return Sample{
           {"q .866 .5 -.5 .866 115.4 103.3 cm /X Do Q q .866 .5 -.5 .866 180.7 150.2 cm /X Do Q" + Line(s) + kMarker},
           "/Pattern << /H 5 0 R >> /XObject << /X 6 0 R >>",
           {kHatchCell, Form("/Resources << /Pattern << /H 5 0 R >> >>", "/Pattern cs /H scn 2 2 20 12 re f")}};
     },
     {"before", "after"},
     kArea,
     true},
    // A cell whose word shows only under the area, through a form's fill near it; the same pattern paints far from the
    // area too, where the cells' words fall outside what paints. The form's copy of the cell lacks the word, and so
    // does the one that paints far, which mutool would read the word from.
    {"WordOfACellThatAFarFillShowsNowhereOnThePage",
     [](S s) { return FarFill(s, "/Pattern cs /T scn 0 150 260 50 re f"); },
     {"witness"},
     kArea,
     true},
    {"WordOfACellThatAFarFillShowsNowhereInAnotherForm",
     [](S s) { return FarFill(s, "/Y Do"); },
     {"witness"},
     kArea,
     true},
    {"WordOfACellThatAFarStrokeShowsNowhere",
     [](S s) { return FarFill(s, "q /Pattern CS /T SCN 4 w 0 185 m 260 185 l S Q"); },
     {"witness"},
     kArea,
     true},
    {"WordOfACellThatAFarFillUnderItsOwnClipShowsNowhere",
     [](S s) { return FarFill(s, "q 0 160 260 30 re W n /Pattern cs /T scn 0 0 260 230 re f Q"); },
     {"witness"},
     kArea,
     true},
    // The group of a soft mask is in the file, and in mutool's text, as the page's content is.
    {"WordOfACellThatAFarSoftMasksGroupShowsNowhere",
     [](S s) {
       Sample sample = FarFill(s, "q /M gs 1 0 0 rg 0 150 260 50 re f Q");
       sample.resources += " /ExtGState << /M << /SMask << /S /Luminosity /G 7 0 R >> >> >>";
       return sample;
     },
     {"witness"},
     kArea,
     true},
    // An annotation is drawn over the box, so all that its appearance paints shows, and mutool reads the cell's text
    // from its fills too: each appearance, of every kind and state, that paints with the pattern far from the area
    // gets a stream of its own that paints with the copy without the word, also at another scale.
    {"WordOfACellThatAFarAnnotationShowsNowhere",
     [](S s) { return FarFillInAnnotation(s, "/Subtype /Stamp /Rect [-500 -500 500 500] /AP << /N 7 0 R >>"); },
     {"witness"},
     kArea,
     true},
    {"WordOfACellThatAFarAnnotationShowsNowhereAtHalfTheScale",
     [](S s) { return FarFillInAnnotation(s, "/Subtype /Square /Rect [-250 -250 250 250] /AP << /N 7 0 R >>"); },
     {"witness"},
     kArea,
     true},
    {"WordOfACellThatAFarWidgetShowsNowhereInEachState",
     [](S s) {
       return FarFillInAnnotation(
           s, "/Subtype /Widget /FT /Btn /T (b) /Rect [-500 -500 500 500] /AS /On /AP << /N << /On 7 0 R /Off 7 0 R "
              ">> /D 7 0 R >>");
     },
     {"witness"},
     kArea,
     true},
    // mutool draws the cell once for the pattern and scale, where the form's fill laid it out, and moves that drawing
    // to the fill in the other cell: the copy there is first drawn where the form's fill was.
    {"WordOfACellThatAFarCellShowsNowhere",
     [](S s) {
       Sample sample = FarFill(s, "q /Pattern cs /Q scn 0 0 260 230 re f Q");
       sample.resources = "/Pattern << /T 5 0 R /Q 8 0 R >> /XObject << /X 6 0 R /Y 7 0 R >>";
       sample.more.push_back(Cell("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 0 150 260 50 re f"));
       return sample;
     },
     {"witness"},
     kArea,
     true},
    // A far cell that the cut never lays out, as no area is near where it is painted, and that paints with the
    // pattern, directly or through another cell, where its word does not show: its copy paints with the pattern's copy.
    FarCellBand("WordOfACellThatAFarCellNeverLaidOutShowsNowhere", "", "/Pattern cs /T scn 0 30 260 60 re f",
                kFarBand),
    FarCellBand("WordOfACellThatAFarCellInACellNeverLaidOutShowsNowhere", "/Matrix [2 0 0 2 0 0]",
                "/Pattern cs /T scn 0 30 260 60 re f", kFarBand, true),
    FarCellBand("WordOfACellThatAFarCellShowsNowhereWhereItIsPainted", "", "/Pattern cs /T scn 0 0 260 230 re f",
                "0 150 260 50 re f"),
    // The form fills with the pattern that it inherits for strokes: its fill is its own, and is judged in the form.
    {"WordOfACellThatAFormFillsWithThePatternThatItInheritsForStrokes",
     [](S s) {
       Sample sample = FarFill(s, "");
       sample.contents[0] = "q /Pattern CS /T SCN " + sample.contents[0] + " Q";
       return sample;
     },
     {"witness"},
     kArea,
     true},
    // mutool lays out the cells of every fill where the first fill with the pattern laid them out: the form placed 15
    // points up shows the cell's bar there, which its own layout hides, and the bar stays.
    {"BarOfACellThatAFarFormShowsWhereTheFirstFillLaidOutTheCells",
     [](S s) {
       return Sample{
           {"q /Pattern cs /T scn 0 160 260 12 re f Q q 1 0 0 1 0 15 cm /Y Do Q /X Do" + Text("20 60 Td (witness) Tj") +
            kMarker},
           "/Pattern << /T 5 0 R >> /XObject << /X 6 0 R /Y 7 0 R >>",
           {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 30 30] /XStep 30 /YStep 30 " + kOwnFont,
                         "0 0 10 5 re f BT /F 4 Tf 1 26 Td (" + s + ") Tj ET"),
            Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 100 100 60 30 re f"),
            Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 0 165 260 8 re f")}};
     },
     {"witness"},
     kArea,
     true},
    // A word of the cell that the far fill shows beside the area, and the form's fill nowhere, stays where it shows.
    {"WordOfACellThatOnlyAFarFillShows",
     [](S s) {
       // mutool lays out the cells of a copy that shows text from its own first fill.
       Sample sample = FarFill(s, "/Pattern cs /T scn 0 150 260 50 re f", "0 0");
       sample.more[0] = StreamObject(
           "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + kOwnFont,
           "0 0 1 rg 60 0 10 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj") + Text("5 80 Td (kept) Tj"));
       return sample;
     },
     {"witness"},
     kArea,
     true},
    // The form that fills first gets a copy of the cell without the square that it shows only under the area, so the
    // fill beside the area is the first that paints with the pattern itself.
    {"CellFirstFilledInAFormThatGetsACopy",
     [](S s) {
       return Sample{
           {"q 1 0 0 1 0.4 0.3 cm /X Do Q /Pattern cs /T scn 0 150 260 50 re f" + Line(s) + kMarker},
           "/Pattern << /T 5 0 R >> /XObject << /X 6 0 R >>",
           {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100",
                         "0 0 1 rg 60 0 10 100 re f 0 g 5 10 35 10 re f"),
            Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 60 100 110 25 re f")}};
     },
     {"before", "after"},
     kArea,
     true},
    // A rectangle that fills in a pattern stays whole, clipped to all but the area, where a hole or a band of the area
    // would have both viewers draw its edges otherwise, and poppler its cells, laid out by each piece's box.
    {"HatchAroundTheArea",
     [](S s) {
       return Sample{
           {"/Pattern cs /H scn 30.3 40.7 200 170 re f" + Line(s) + kMarker}, "/Pattern << /H 5 0 R >>", {kHatchCell}};
     },
     {"before", "after"},
     kArea,
     true},
    {"HatchThatTheAreaCrosses",
     [](S s) {
       return Sample{
           {"/Pattern cs /H scn 20.3 105.7 220 15 re f" + Line(s) + kMarker}, "/Pattern << /H 5 0 R >>", {kHatchCell}};
     },
     {"before", "after"},
     kArea,
     true},
    // mutool draws the edge of a pattern's fill by `re` otherwise than by the same corners in a path: the rectangle
    // kept whole keeps its `re`, and the row of pixels along its lower edge, near a pixel's edge, its look.
    {"HatchAroundTheAreaAlongAPixelsEdge",
     [](S s) {
       return Sample{
           {"/Pattern cs /H scn 30.3 40.98 200 170 re f" + Line(s) + kMarker}, "/Pattern << /H 5 0 R >>", {kHatchCell}};
     },
     {"before", "after"},
     kArea,
     true},
    // The form that the area cuts draws a turned form, cut too, that chooses the pattern again, which the first had
    // chosen: that choice lays the cells out in the turned form's space, and is written again, where inheriting the
    // first form's choice would lay them out in its space.
    {"HatchChosenAgainInAFormThatInheritsIt",
     [](S s) {
       return Sample{{"q 1 0 0 1 0.4 0.3 cm /X Do Q" + Line(s) + kMarker},
                     "/Pattern << /H 5 0 R >> /XObject << /X 6 0 R >>",
                     {kHatchCell,
                      Form("/Resources << /Pattern << /H 5 0 R >> /XObject << /Y 7 0 R >> >>",
                           "/Pattern cs /H scn 90 105 80 20 re f q 0 .8 -.8 0 250.3 10.2 cm /Y Do Q"),
                      Form("/Resources << /Pattern << /H 5 0 R >> >>",
                           "/Pattern cs /H scn 10 10 60 40 re f 0 0 1 rg 120 150 20 10 re f")}};
     },
     {"before", "after"},
     kArea,
     true},
    // The turned form's own choice of the pattern shows the cell's word under the area, in its own layout: it is cut
    // there, as the form's own, and not left to the first form's copy, which its choice no longer inherits.
    {"WordOfACellChosenAgainInAFormThatInheritsIt",
     [](S s) {
       return Sample{
           {"/X Do" + Text("20 60 Td (witness) Tj") + kMarker},
           "/Pattern << /T 5 0 R >> /XObject << /X 6 0 R >>",
           {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + kOwnFont,
                         "0 0 1 rg 60 0 10 100 re f 0 g BT /F 10 Tf 5 60 Td (" + s + ") Tj ET"),
            Form("/Resources << /Pattern << /T 5 0 R >> /XObject << /Y 7 0 R >> >>",
                 "/Pattern cs /T scn 0 180 260 40 re f q 1 0 0 1 0 50 cm /Y Do Q"),
            Form("/Resources << /Pattern << /T 5 0 R >> >>", "/Pattern cs /T scn 60 40 120 45 re f")}};
     },
     {"witness"},
     kArea,
     true},
    // poppler stops the page, form or cell at an operator with fewer operands than it takes, and mutool goes on with
    // zeros for them: the secret after it goes from mutool's reading, and poppler is stopped where it was. poppler
    // finds no words after the stop to keep.
    {"LineAfterTooFewOperands",
     [](S s) { return Sample{{"0 0 1 rg 20 20 30 30 re f j 0 g" + Line(s) + kMarker}}; },
     {},
     kArea,
     true},
    {"LinePastTooFewOperandsOfEachFamily",
     [](S s) {
       return Sample{
           {"0 0 1 rg 20 20 30 30 re f 2 0 0 2 9 cm 1 0 0 1 -4.5 0 cm 0.5 0 0 0.5 0 0 cm 20 200 m 200 l S "
            "0 1 rg g 1 2 w 5 5 200 re f BT /F 10 Tf 52 110 Td (before  " +
            s + "     after) Tj 1 Tc Tj 30 Td ET /Span BDC Do EMC" + kMarker}};
     },
     {},
     kArea,
     true},
    {"LineAfterARestoreWithoutSave",
     [](S s) { return Sample{{"q 0 0 1 rg 20 20 30 30 re f Q Q 0 g" + Line(s) + kMarker}}; },
     {},
     kArea,
     true},
    {"LineOfAFormAfterARestoreWithoutSave",
     [](S s) { return LineOfAFormPast("0 1 0 rg 200 20 30 30 re f Q 0 g", s); },
     {},
     kArea,
     true},
    // Neither viewer draws what follows an operator in an array left open outside a text block.
    {"LineBeforeAnArrayLeftOpen",
     [](S s) {
       return Sample{{"0 0 1 rg 20 20 30 30 re f 0 g" + Line(s) + kMarker + " [ 1 0 0 rg 60 20 30 30 re f" + Line(s)}};
     },
     kAround, kArea, true},
    // Neither viewer runs an operator inside an array outside a text block, and both go on after it.
    {"LineAfterAnArrayOfOperators",
     [](S s) { return Sample{{"0 0 1 rg 20 20 30 30 re f [ 1 0 0 rg 60 20 30 30 re f ] 0 g" + Line(s) + kMarker}}; },
     kAround, kArea, true},
    // In a text block mutool drops an array alone with the operator in it and reads on; poppler draws nothing past it.
    // Closed later with nothing else run in it, the array is an operand of poppler's that the Tj after it passes over.
    {"LineAfterAnArrayClosedLaterInATextBlock",
     [](S s) { return Sample{{Text("20 200 Td (ab) Tj [(cd) Tj] (ef) Tj") + "0 g" + Line(s) + kMarker}}; },
     kAround,
     kArea,
     true},
    {"LineAfterAnArrayLeftOpenInATextBlock",
     [](S s) { return Sample{{Text("20 200 Td (ab) Tj [(cd) Tj (ef) Tj") + "0 g" + Line(s) + kMarker}}; },
     {},
     kArea,
     true},
    // Paths whose operators, or line width, viewers read otherwise, each drawn in its own reading by one viewer: beside
    // the area and across it, where each reading is cut as the viewer draws it.
    {"LineBesidePathsThatViewersReadOtherwise",
     [](S s) {
       return Sample{{"1 0 0 1 /X 20 30 m 200 40 l S 0 0 1 rg 20 20 30 30 60 180 30 30 re f 2 (s) 6 w 30 200 m 200 "
                      "210 l S 2 3 null w 0 1 0 RG 20 90 m 240 130 l S 1 0 0 RG 5w 20 140 m 240 95 l S 4 w 40 40 5-5 50 "
                      "re f 20 60 70 12re f" +
                      Line(s) + kMarker}};
     },
     kAround, kArea, true},
    // Stroked text, and a form that strokes, in a width of two readings: each viewer strokes them in its own.
    {"LineStrokedInAWidthOfTwoReadings",
     [](S s) {
       return Sample{{"0 0 1 RG 3 0.5 w /X Do" + Text("1 Tr 52 110 Td (before  " + s + "     after) Tj") + kMarker},
                     "/XObject << /X 5 0 R >>",
                     {Form(kOwnFont, "20 20 m 240 200 l S" + Text("2 Tr 20 60 Td (stroked) Tj"))}};
     },
     {"before", "after", "stroked"},
     kArea,
     true},
    // mutool draws nothing after a clip to a lone move that poppler skips, till the Q; poppler draws the form, cut at the
    // area, and the image beside it.
    {"LineBesideAFormAndAnImageThatMutoolClipsAway",
     [](S s) {
       return Sample{{"q 0 0 /P m W n 0 0 1 RG 3 w /X Do q 40 0 0 20 20 20 cm BI /W 2 /H 1 /BPC 8 /CS /G ID !~ EI Q Q" +
                      Line(s) + kMarker},
                     "/XObject << /X 5 0 R >>",
                     {Form(kOwnFont, "20 60 m 240 140 l S" + Text("20 180 Td (drawn) Tj"))}};
     },
     {"before", "after", "drawn"},
     kArea,
     true},
    // mutool takes the numbers after the last null or boolean in turn, past names, strings and arrays: here those that
    // poppler takes last, a move by nothing at the line's start that poppler skips, and a colour of each reading.
    {"LineAfterOperandsThatViewersReadAlike",
     [](S s) {
       return Sample{
           {"/X 20 20 m (s) 60 60 l S 7 null 1 0 0 1 0 0 cm (s) 0 0 1 rg 20 180 30 30 re f /DeviceRGB cs "
            "1 (x) 0 1 sc 60 180 30 30 re f" +
            Text("20 150 null Td (x) /F 10 Tf 8 true 52 110 Td (before  " + s + "     after) Tj") + kMarker}};
     },
     kAround, kArea, true},
    // Past poppler's stop, as mutool reads them: a Tf short of its name shows the text in a font that the page lacks.
    {"LinePastOtherOperandsOfEachFamily",
     [](S s) {
       return Sample{{"0 0 1 rg 20 20 30 30 re f j (x) 1 0 0 1 /N 0 0 cm 2 null 20 200 m (s) 200 200 l S 1 (y) 9 w" +
                      Text("(z) 10 Tf 40 110 Td (before) Tj 60 0 Td (" + s + ") Tj") + kMarker}};
     },
     {},
     kArea,
     true},
    {"LineOfAFormAfterTooFewOperands",
     [](S s) { return LineOfAFormPast("0 1 0 rg 200 20 30 30 re f 1 0 0 1 0 cm 0 g", s); },
     {},
     kArea,
     true},
    {"LineOfACellAfterTooFewOperands",
     [](S s) { return LineOfACellPast("0 0 1 rg 0 0 60 60 re f 1 0 rg", s); },
     {},
     kArea,
     true},
    // Colours that the viewers read otherwise carry both readings, here beside the marker and in the line under it.
    {"LineInColoursThatViewersReadOtherwise",
     [](S s) {
       return Sample{
           {"1 0 0 0 0 1 rg 20 20 30 30 re f 0 1 0 1 0 0 0 0 k 60 20 30 30 re f 0.2 0.8 G 1 /X 0 rg 3 w "
            "100 20 m 130 50 l B /DeviceRGB cs 1 0 0 0 1 0 sc 140 20 30 30 re f 0 1 sc 180 20 30 30 re f "
            "0 0.5 0 0 0 0.5 rg" +
            Line(s) + kMarker}};
     },
     kAround, kArea, true},
    {"LineOfAFormInColoursThatViewersReadOtherwise",
     [](S s) {
       return Sample{{"/X Do" + kMarker},
                     "/XObject << /X 5 0 R >>",
                     {Form(kOwnFont, "1 0 0 0 0 1 rg 20 20 30 30 re f 1 /X 0 rg" + Line(s))}};
     },
     kAround, kArea, true},
    // mutool reads a word that begins like a number whole, as one number or an unknown operator, and poppler splits
    // it: colours carry both readings, an operator split off a word that has too few operands stops poppler, and the
    // rest reads alike.
    {"LineAfterWordsThatBeginLikeNumbers",
     [](S s) {
       return Sample{
           {"0 0 1rg 20 20 30 30 re f 2.5.5 g --60 20 30 30 re f 0 0 0 1 K 0 1 0 0K 3 w 100 20 m 130 50 l S 1-0 g 1e1" +
            Line(s) + kMarker}};
     },
     kAround, kArea, true},
    {"LineOfAFormAfterAWordThatStopsPoppler",
     [](S s) { return LineOfAFormPast("0 1 0 rg 200 20 30 30 re f BT 5Td ET 0 0 1rg", s); },
     {},
     kArea,
     true},
    {"LineOfACellAfterWordsThatBeginLikeNumbers",
     [](S s) { return LineOfACellPast("0 0 1rg 0 0 60 60 re f 0.5-1 g", s); },
     {},
     kArea,
     true},
    {"Type3GlyphPaintingFarFromItsBox",
     [](S s) {
       return Sample{
           {DigitsAbove(s) + kWitness + kMarker},
           kType3Resources,
           {Type3Digits("0.001 0 0 0.001 0 0"), StreamObject("", "600 0 0 0 500 700 d1 9000 -7000 500 700 re f")}};
     },
     {"witness"},
     kArea,
     true},
    {"Type3GlyphTurnedAndOffset",
     [](S s) {
       return Sample{{DigitsAbove(s) + kWitness + kMarker},
                     kType3Resources,
                     {Type3Digits(".000866 .0005 -.0005 .000866 0 0"),
                      StreamObject("", "600 0 0 0 500 700 d1 4294 -10562 400 400 re f")}};
     },
     {"witness"},
     kArea,
     true},
    // One viewer leaves out the font matrix's translation and shows the digits under the area, the other far above
    // the page.
    {"Type3MatrixTranslated",
     [](S s) {
       return Sample{{" BT /T 10 Tf 110 112 Td (" + s + ") Tj ET" + kWitness + kMarker},
                     kType3Resources,
                     {Type3Digits("0.001 0 0 0.001 0 100"), StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f")}};
     },
     {"witness"},
     kArea,
     true},
    // Both viewers take the first six numbers of a font matrix that gives more.
    {"Type3MatrixOfSevenNumbers",
     [](S s) {
       return Sample{{" BT /T 10 Tf 110 112 Td (" + s + ") Tj ET" + kWitness + kMarker},
                     kType3Resources,
                     {Type3Digits("0.001 0 0 0.001 0 0 5"), StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f")}};
     },
     {"witness"},
     kArea,
     true},
    {"Type3GlyphThatCannotBeBounded",
     [](S s) {
       return Sample{{DigitsAbove(s) + kWitness + kMarker},
                     kType3Resources,
                     {Type3Digits("0.001 0 0 0.001 0 0", "/Resources << /Font << /N 7 0 R >> >>"),
                      StreamObject("", "600 0 0 0 500 700 d1 BT /N 1 Tf (x) Tj ET"),
                      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [1 0 0 1 0 0] /FirstChar 120"
                      " /LastChar 120 /Widths [0] /Encoding << /Differences [120 /x] >> /CharProcs << /x 8 0 R >> >>",
                      StreamObject("", "0 0 0 0 500 700 d1 9000 -7000 500 700 re f")}};
     },
     {"witness"},
     kArea,
     true},
    Unmeasured("UnmeasuredTimesItalics", "/Subtype /Type1 /BaseFont /Times-Italics"),
    Unmeasured("UnmeasuredArialBold", "/Subtype /Type1 /BaseFont /ArialBold"),
    Unmeasured("UnmeasuredCourierItalic", "/Subtype /Type1 /BaseFont /Courier-Italic"),
    Unmeasured("UnmeasuredUnknownName", "/Subtype /Type1 /BaseFont /Quill"),
    Unmeasured("UnmeasuredTrueType", "/Subtype /TrueType /BaseFont /Arial,Bold#20Italics"),
    Unmeasured("UnmeasuredMultipleMaster", "/Subtype /MMType1 /BaseFont /Quill"),
    Unmeasured("UnmeasuredTrueTypeSymbol", "/Subtype /TrueType /BaseFont /Symbol"),
    UndefinedSpaces("UndefinedSpacesOfTimes", "Times-Roman"),
    UndefinedSpaces("UndefinedSpacesOfHelvetica", "Helvetica"),
    OddWidths("Type3FirstCharBeyondLastChar", OddType3Widths("/FirstChar 48 /LastChar 47 " + kDigitWidths)),
    OddWidths("Type3FirstCharBeyondTheCodes", OddType3Widths("/FirstChar 65536 /LastChar 65545 " + kDigitWidths)),
    OddWidths("Type3FirstCharOf31Bits", OddType3Widths("/FirstChar 2147483647 /LastChar 2147483647 " + kDigitWidths)),
    OddWidths("Type3CodesBeyondTheWidths", OddType3Widths("/FirstChar 48 /LastChar 57 /Widths [0]")),
    // One viewer advances by nothing, the other draws the digits in Times.
    OddWidths("Type3WithoutWidths", OddType3Widths("")),
    OddWidths("CodesBeyondTheWidths",
              "<< /Subtype /Type1 /BaseFont /Helvetica /FirstChar 48 /LastChar 57 /Widths [0] >>"),
    OddWidths("CodesOutsideCouriersWidths",
              "<< /Subtype /Type1 /BaseFont /Courier /FirstChar 48 /LastChar 48 /Widths [0] >>"),
    // Only mutool stacks them: what the other viewer shows of the secret beside the area goes.
    OddWidths("WidthsWithoutLastChar",
              "<< /Subtype /TrueType /BaseFont /Helvetica /FirstChar 48 " + kDigitWidths + " >>", false),
    // Viewers draw the substitute's digits at their own width, at the left of wider cells: the last one shows under the
    // area, though the middle of its cell lies beyond it.
    {"SubstituteGlyphsNarrowerThanTheirWidths",
     [](S s) {
       return Sample{{"BT /U 6 Tf 111.5 108 Td (" + s + ") Tj ET" + kWitness + kMarker},
                     "/Font << /F 4 0 R /U 5 0 R >>",
                     {"<< /Type /Font /Subtype /Type1 /BaseFont /Quill /FirstChar 48 /LastChar 57 /Widths [1500 1500 "
                      "1500 1500 1500 1500 1500 1500 1500 1500] >>"}};
     },
     {"witness"},
     kArea,
     true},
    OddWidths("WidthsThatAreNoArray", "<< /Subtype /Type1 /BaseFont /Helvetica /FirstChar 48 /LastChar 57 /Widths 0 >>",
              false),
    {"PatternCell",
     [](S s) {
       return Sample{
           {"/Pattern cs /T scn" + kBand + kMarker}, "/Pattern << /T 5 0 R >>", {SecretCell("", s, 6), SecretImage(s)}};
     }},
    // The cut cell still tags its content with the pattern's name, which names no resource there.
    {"PatternCellThatTagsItsContentWithItsName",
     [](S s) {
       return Sample{{"/Pattern cs /T scn" + kBand + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {Cell("/Resources << /Font << /F 4 0 R >> /XObject << /I 6 0 R >> >>",
                           "/T BMC /T MP /T /P DP /T << /MCID 0 >> BDC" + Line(s) + kDrawSecretImage + "EMC EMC"),
                      SecretImage(s)}};
     }},
    {"UncolouredPatternCell",
     [](S s) {
       return Sample{{"/P cs 0 0 1 /T scn" + kBand + kMarker},
                     "/Pattern << /T 5 0 R >> /ColorSpace << /P [/Pattern /DeviceRGB] >>",
                     {SecretCell("/PaintType 2", s, 6), SecretImage(s)}};
     }},
    {"PatternFillingText",
     [](S s) {
       return Sample{{"/Pattern cs /T scn" + Line("xxxxxx") + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {Cell(kOwnFont, "0 0 1 rg 0 0 260 230 re f 0 g" + Line(s))}};
     },
     kAround},
    {"PatternInAForm",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Matrix [.5 0 0 .5 0 0] /Resources << /Pattern << /T 6 0 R >> >>",
                           "/Pattern cs /T scn 80 180 400 100 re f"),
                      SecretCell("/Matrix [2 0 0 2 0 0]", s, 7), SecretImage(s)}};
     }},
    {"NestedPatterns",
     [](S s) {
       return Sample{{"/Pattern cs /T scn" + kBand + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {Cell("/Resources << /Pattern << /U 6 0 R >> >>", "/Pattern cs /U scn 0 0 260 230 re f"),
                      SecretCell("", s, 7), SecretImage(s)}};
     }},
    // The band shows the outer cell's second row, in which viewers differ on where the inner pattern lies.
    {"NestedPatternsInARepeatedCell",
     [](S s) {
       return Sample{{"/Pattern cs /T scn" + kBand + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 80] /XStep 260 /YStep 80"
                                   " /Resources << /Pattern << /U 6 0 R >> >>",
                                   "/Pattern cs /U scn 0 0 260 80 re f"),
                      SecretCell("", s, 7), SecretImage(s)}};
     }},
    {"SmallCells",
     [](S s) {
       return Sample{{"/Pattern cs /T scn 0 0 260 230 re f" + Line(s) + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5",
                                   "0 0 m 5 5 l S")}};
     },
     kAround},
    // Neither viewer draws a cell whose box has no area, wherever content paints with it.
    {"CellOfABoxWithoutArea",
     [](S s) {
       return Sample{
           {"/Pattern cs /T scn 105 105 50 20 re f" + kTwoCopiesBeside + kMarker},
           "/Pattern << /T 5 0 R >>",
           {StreamObject(
               "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 0] /XStep 100 /YStep 100 " + kOwnFont,
               "0 0 1 rg 60 0 10 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj"))}};
     },
     {},
     kArea,
     true},
    PaintsApart("PatternFillingApart", "/Pattern cs /T scn" + kRectangleAndStrip + "f"),
    PaintsApart("PatternFillingApartByEvenOdd", "/Pattern cs /T scn" + kRectangleAndStrip + "f*"),
    PaintsApart("PatternFillingAndStrokingApart",
                "/Pattern cs /T scn /Pattern CS /T SCN 105 105 50 20 re 0 225 m 260 225 l B"),
    PaintsApart("PatternDashesInTheAreaOnly", "/Pattern CS /T SCN 10 w [40 300] 0 d 110 113 m 260 113 l S"),
    PaintsApart("PatternClippedToTheArea",
                "q 100 100 60 30 re 0 0 20 20 re W n /Pattern cs /T scn" + kRectangleAndStrip + "f Q"),
    // Each of these passes the copies of the secret beside the area by, where the box of a subpath or of the line
    // takes them in.
    PaintsApart("PatternFillingAnLShape", "/Pattern cs /T scn" + kLShape + "f"),
    PaintsApart("PatternFillingAroundHoles",
                "/Pattern cs /T scn 0 0 260 230 re 2 5 42 18 re 102 5 42 18 re 202 5 42 18 re 2 105 42 18 re"
                " 202 105 42 18 re 2 205 42 18 re 102 205 42 18 re 202 205 42 18 re f*"),
    PaintsApart("PatternFillingAroundACancelledSubpathByEvenOdd", "/Pattern cs /T scn" + kRectangleAndTwiceOver + "f*"),
    PaintsApart("PatternFillingAroundACancelledSubpath", "/Pattern cs /T scn" + kRectangleAndEachWayOver + "f"),
    PaintsApart("PatternClippedToTwoRectangles",
                "q 105 105 50 20 re 0 163 260 2 re W n /Pattern cs /T scn 0 0 260 230 re f Q"),
    PaintsApart("PatternStrokingAThinSlantedLine", "/Pattern CS /T SCN .5 w 110 113 m 250 180 l S"),
    {"PatternCellDrawingAForm",
     [](S s) {
       return Sample{{"/Pattern cs /T scn" + kLShape + "f" + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100"
                                   " /Resources << /XObject << /X 6 0 R >> >>",
                                   "q 1 0 0 1 0 0 cm /X Do Q"),
                      Form(kOwnFont, "0 0 1 rg 60 0 10 100 re f 0 g" + Text("5 10 Td (" + s + ") Tj"))}};
     },
     {},
     kArea,
     true},
    PaintsApart("PatternFillingTextApart", "/Pattern cs /T scn" + Text("110 110 Td [(xxxx) -10900 (xx)] TJ")),
    // The outer cell shows beside the area at several positions, where the inner one passes the secret's copies by.
    PaintsApartWithANestedPattern("NestedPatternFillingApart", "/Pattern cs /T scn" + kRectangleAndStrip + "f"),
    PaintsApartWithANestedPattern("NestedPatternFillingAnLShape", "/Pattern cs /T scn" + kLShape + "f"),
    PaintsApartWithANestedPattern("NestedPatternFillingAroundACancelledSubpathByEvenOdd",
                                  "/Pattern cs /T scn" + kRectangleAndTwiceOver + "f*"),
    PaintsApartWithANestedPattern("NestedPatternFillingAroundACancelledSubpath",
                                  "/Pattern cs /T scn" + kRectangleAndEachWayOver + "f"),
    // The outer square shows beside the area at two copies, where the inner cell's secret lies beyond what it paints.
    PaintsApartWithANestedPattern("NestedCellKeptWhereNoAreaIsNear",
                                  "/Pattern cs /T scn 105 105 50 20 re f" + kTwoCopiesBeside),
    PaintsApartInAForm("InheritedPatternFillingApart", "/Pattern cs /T scn", kRectangleAndStrip + "f"),
    PaintsApartInAForm("InheritedPatternFillingAnLShape", "/Pattern cs /T scn", kLShape + "f"),
    PaintsApartInAForm("InheritedPatternDashesInTheAreaOnly", "/Pattern CS /T SCN",
                       "10 w [40 300] 0 d 110 113 m 260 113 l S"),
    // The run shows beside the area only at the copy at 200 100, by its last word; the secret, which that copy does
    // not show, shows only in the area, at the copy at 100 100.
    {"CellTextShownBesideAtOneCopyOnly",
     [](S s) {
       return Sample{{"/Pattern cs /T scn 105 105 50 20 re f 270 105 30 20 re f" + kMarker},
                     "/Pattern << /T 5 0 R >>",
                     {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 "
                                   "/YStep 100 " +
                                       kOwnFont,
                                   Text("5 10 Td [(" + s + ") -3000 (after)] TJ"))}};
     },
     {},
     kArea,
     true},
    // mutool paints in the colours that the cell sets, as it did before.
    {"UncolouredCellWithColoursOfItsOwn",
     [](S s) {
       return Sample{{"/P cs 1 0 0 /T scn" + kLShape + "f" + kMarker},
                     "/Pattern << /T 5 0 R >> /ColorSpace << /P [/Pattern /DeviceRGB] >>",
                     {WordCell(s, "/PaintType 2")}};
     },
     {},
     kArea,
     true},
    {"PatternInAFormFillingApart",
     [](S s) {
       return Sample{{"/A Do" + kMarker},
                     "/XObject << /A 5 0 R >>",
                     {Form("/Resources << /Pattern << /T 6 0 R >> >>", "/Pattern cs /T scn" + kRectangleAndStrip + "f"),
                      WordCell(s)}};
     },
     {},
     kArea,
     true},
    {"FormMatrixBeyond32Bits",
     [](S s) { return ScaledByLongInteger(s, "4294967296", "0.00000000023283064365386962890625"); }, kAround},
    {"FormMatrixOf31Digits",
     [](S s) { return ScaledByLongInteger(s, "1" + std::string(30, '0'), "0." + std::string(29, '0') + "1"); },
     kAround},
    {"LinkTargets",
     [](S s) {
       const std::string link = "<< /Subtype /Link /Border [0 0 0] /Rect [170 120 150 110] /A ";
       return Sample{{kMarker},
                     "",
                     {link + "6 0 R >>", "<< /S /URI /URI (" + s + ") >>"},
                     "/Annots [5 0 R " + link + "<< /S /URI /URI (" + s + ") >> >>]"};
     }},
    // mutool takes the first four numbers of a rectangle that gives more.
    {"LinkWithMoreThanFourNumbersInItsRect",
     [](S s) {
       return Sample{{kMarker},
                     "",
                     {},
                     "/Annots [<< /Subtype /Link /Rect [110 110 150 120 0] /A << /S /URI /URI (" + s + ") >> >>]"};
     }},
};

INSTANTIATE_TEST_SUITE_P(Content, Secret, testing::ValuesIn(kCases), [](const auto& row) { return row.param.name; });

// Moves written again to the words of a line that was cut out whole, each placed by a move of its own, would tell where
// each began, and so how long each was: the line after them is reached past them by one move.
TEST(Redaction, TheMovesToTheWordsOfALineCutOutWholeAreNotWrittenAgain) {
  const Redacted result(Sample{
      {Text("100 140 Td (above) Tj 0 -28 Td (3141) Tj 30 0 Td (59) Tj 18 0 Td (26) Tj"
            " -48 -27 Td (below) Tj") +
       kMarker}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("above"), HasSubstr("below"), Not(HasSubstr("59"))));
  EXPECT_THAT(result.Dump(), AllOf(Not(HasSubstr(" 30 0 Td")), Not(HasSubstr(" 18 0 Td"))));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
}

// Codes that the encoding leaves without a glyph, or names by a glyph that the standard font lacks, stand before the
// secret, in its run or in one before it: one viewer advances them by nothing and shows the secret under the area, the
// other by the space and puts it beyond the area, where the secret is gone from.
TEST(Redaction, TextThatOneViewerShowsUnderAnAreaGoesWhenCodesBeforeItAreDisputed) {
  struct Case {
    const char* font;
    int codes;
    bool own_run;
    const char* encoding = "";
    const char* start = "100";
  };
  for (const Case& row :
       {Case{"Courier", 10, false}, Case{"Helvetica", 20, true}, Case{"Times-Roman", 24, true},
        Case{"Times-Roman", 24, false, " /Encoding << /Differences [1 /foo] >>"},
        Case{"Helvetica", 20, true, " /Encoding << /Differences [1 /uni0041] >>"},
        Case{"Symbol", 24, false, " /Encoding << /Differences [1 /A] >>"},
        // Here the other viewer advances them by nothing, and puts the secret before the area.
        Case{"Helvetica", 20, false,
             " /FirstChar 1 /LastChar 2 /Widths [null (1)] /FontDescriptor << /MissingWidth 250 >>", "40"}}) {
    SCOPED_TRACE(std::string(row.font) + row.encoding);
    std::string undefined;
    for (int i = 0; i < row.codes; ++i)
      undefined += "\\001";
    const std::string shown = row.own_run ? "(" + undefined + ") Tj (314159) Tj" : "(" + undefined + "314159) Tj";
    const Redacted result(Sample{
        {"BT /U 12 Tf " + std::string(row.start) + " 108 Td " + shown + " ET" + kWitness + kMarker},
        "/Font << /F 4 0 R /U 5 0 R >>",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(row.font) + row.encoding +
         " >>"}}.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(test::ReadWholeFile(result.Output()), Not(HasSubstr("314159")));
    EXPECT_THAT(result.Text(), AllOf(HasSubstr("witness"), Not(HasSubstr("314159"))));
    const std::vector<test::Picture> before = test::RenderWithPoppler(result.Input());
    const std::vector<test::Picture> after = test::RenderWithPoppler(result.Output());
    EXPECT_EQ(CountChangesOutside(before.at(0), after.at(0), kArea, 1, 40), 0u);
  }
}

// poppler reads the first byte of <E000> under UniJIS-UCS2-H, which begins no mapping, as a code of CID 0, and the rest
// of the string a byte off, as more codes than the layout and mutool: it shows the secret after it under the area,
// where they show it before the area.
TEST(Redaction, CidTextThatPopplerShowsUnderAnAreaPastAStringThatItCutsOtherwiseGoes) {
  const Redacted result(Sample{
      {"BT /U 12 Tf 14 108 Td [<E00000200020002000200020> -500 <003300310034003100350039>] TJ ET" + kWitness + kMarker},
      "/Font << /F 4 0 R /U 5 0 R >>",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /UniJIS-UCS2-H /DescendantFonts [<< /Type /Font "
       "/Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 "
       ">> /W [1 95 500] /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 /FontBBox [0 -200 1000 "
       "900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] >>"}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), AllOf(HasSubstr("<e00000200020002000200020>"), Not(HasSubstr("00330031"))));
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("witness"), Not(HasSubstr("31"))));
  const std::vector<test::Picture> before = test::RenderWithPoppler(result.Input());
  const std::vector<test::Picture> after = test::RenderWithPoppler(result.Output());
  EXPECT_EQ(CountChangesOutside(before.at(0), after.at(0), kArea, 1, 40), 0u);
}

// poppler reads <E000> under UniJIS-UCS2-H, and under an embedded CMap of two bytes whose mappings begin with none of
// its bytes, as a byte of CID 0, and the string after it a byte off, until its cut meets the layout's again under
// UniJIS-UCS2-H and to the end under the other; mutool reads it as the layout does. What either shows under the area
// goes, and the letters that mutool shows before it in the same span stay; under UniJIS-UCS2-H the rest of the line
// too, and poppler's text after the area where it was.
TEST(Redaction, CidTextBesideAnAreaInAStringThatPopplerCutsOtherwiseStays) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange 2 begincidrange <0020> <007E> 1 <2000> <5AFF> 100 endcidrange endcmap CMapName currentdict "
      "/CMap defineresource pop end end";
  const std::string descendant =
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Japan1) /Supplement 2 >> /W [1 95 500] /FontDescriptor << /Type /FontDescriptor /FontName /Absent "
      "/Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] "
      ">>";
  struct Case {
    const char* encoding;
    const char* spacing;
    // Where the line starts, and where the secret ends in the layout, from 100.
    int start;
    int secret_end;
    bool rest_stays = true;
  };
  for (const Case& row : {Case{"/UniJIS-UCS2-H", "", 52, 124}, Case{"/UniJIS-UCS2-H", "1 Tc 2 Tw ", 44, 128},
                          Case{"6 0 R", "", 52, 124, false}}) {
    SCOPED_TRACE(std::string(row.encoding) + row.spacing);
    const Redacted result(Sample{
        {"BT /U 12 Tf " + std::string(row.spacing) + std::to_string(row.start) +
         " 108 Td <E000004100420043002000440045004600200033003100340031002000580059005A> Tj ET q 0.6 g 100 100 " +
         std::to_string(row.secret_end - 100) + " 30 re f Q"},
        "/Font << /F 4 0 R /U 5 0 R >>",
        {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding " + std::string(row.encoding) + descendant,
         StreamObject("/Type /CMap",
                      cmap)}}.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Dump(), Not(HasSubstr("0033003100340031")));
    EXPECT_THAT(result.DrawnText(), AllOf(HasSubstr("ABC"), Not(HasSubstr("3141"))));
    EXPECT_THAT(result.Text(), Not(HasSubstr("3141")));
    if (!row.rest_stays)
      continue;
    EXPECT_THAT(result.DrawnText(), HasSubstr("XYZ"));
    const auto last_word = [](const std::string& path) {
      const std::string listing = test::ToolOutput({"pdftotext", "-q", "-bbox", path, "-"});
      std::smatch word;
      EXPECT_TRUE(std::regex_search(listing, word, std::regex(R"re(xMin="([0-9.]+)"[^>]*>XYZ<)re")));
      return std::stod(word.str(1));
    };
    EXPECT_NEAR(last_word(result.Output()), last_word(result.Input()), 1e-3);
  }
}

// poppler reads <E000> under UniJIS-UCS2-H as a byte of CID 0 and the string after it a byte off, past the secret to
// the next space; mutool as the layout does. The words after the secret stay where poppler summed them, to the
// millionth of a point that it reports at this resolution: the way there is summed by poppler's codes, not by a float
// of the layout's places, which took them a unit of its last place off.
TEST(Redaction, CidTextPastASpanThatPopplerCutsOtherwiseStaysWherePopplerSummedIt) {
  struct Case {
    int width;
    const char* start;
    const char* marker;
  };
  for (const Case& row :
       {Case{556, "36 108 Td", "57.28 104.64 28.24 15.37"}, Case{722, "36 108 Td", "57.28 104.64 28.24 15.37"},
        Case{556, "90 Tz 36 108 Td", "55 104.64 26 15.37"}, Case{556, "0.9 0 0 1.1 36.5 108 Tm", "55 104.64 26 15.37"},
        // mutool spaces <E000>, which the CMap does not map, by nothing.
        Case{556, "0.5 Tc 36 108 Td", "58 104.64 30 15.37"}, Case{722, "1 Tc 2 Tw 36 108 Td", "58 104.64 36 15.37"}}) {
    SCOPED_TRACE(std::to_string(row.width) + " " + row.start);
    const Redacted result(Sample{
        {"BT /U 10 Tf " + std::string(row.start) +
         " <00620068E000007500200033003100340031003500200058005900200041004200430044> Tj ET q 0.6 0.6 0.6 rg " +
         row.marker + " re f Q"},
        "/Font << /F 4 0 R /U 5 0 R >>",
        {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /UniJIS-UCS2-H /DescendantFonts [<< /Type /Font "
         "/Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
         "/Supplement 2 >> /W [1 95 " +
         std::to_string(row.width) +
         "] /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 /FontBBox [0 -200 1000 900] "
         "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] >>"}}
                              .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), Not(HasSubstr("3141")));
    const auto places = [](const std::string& path) {
      const std::string listing = test::ToolOutput({"pdftotext", "-q", "-r", "72000000", "-bbox", path, "-"});
      std::map<std::string, std::string> found;
      const std::regex word(R"re(xMin="([0-9.]+)"[^>]*xMax="([0-9.]+)"[^>]*>(XY|ABCD)<)re");
      for (auto at = std::sregex_iterator(listing.begin(), listing.end(), word); at != std::sregex_iterator(); ++at)
        found[(*at)[3]] = (*at)[1].str() + " " + (*at)[2].str();
      return found;
    };
    const std::map<std::string, std::string> before = places(result.Input());
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(places(result.Output()), before);
  }
}

// Under an embedded CMap of two bytes whose mappings begin with none of <E000>'s, poppler reads a long line a byte off
// to its end. Its pieces beside six markers need well over 64 rounds of fixes before each holds: the cut goes on until
// they do, and what stays of the line stays, where the whole span went before.
TEST(Redaction, ALongSpanThatPopplerCutsOtherwiseIsRefinedUntilItHolds) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange 2 begincidrange <0020> <007E> 1 <2000> <5AFF> 100 endcidrange endcmap CMapName currentdict "
      "/CMap defineresource pop end end";
  std::string line = "E000";
  uint32_t seed = 7;
  for (int n = 0; n < 600; ++n) {
    seed = seed * 1103515245 + 12345;
    constexpr std::string_view kLetters = "ABCDEFGHIJ XYZ";
    char code[5];
    std::snprintf(code, sizeof code, "%04X", kLetters[(seed >> 16) % kLetters.size()]);
    line += code;
  }
  const Redacted result(Sample{
      {"BT /U 0.25 Tf 5 100 Td <" + line +
       "> Tj ET q 0.6 0.6 0.6 rg 12 99 3 3 re f 20.5 99 2 3 re f 31 99 4 3 re f 44 99 1.5 3 re f 52 99 3 3 re f 61 99 "
       "2.5 3 re f Q"},
      "/Font << /F 4 0 R /U 5 0 R >>",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding 6 0 R /DescendantFonts [<< /Type /Font /Subtype "
       "/CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /W [1 "
       "95 500] /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 /FontBBox [0 -200 1000 900] "
       "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] >>",
       StreamObject("/Type /CMap",
                    cmap)}}.Build());
  ASSERT_TRUE(result.ok());
  // Some letters stay (the simple expressions of the Windows build have no classes).
  const std::string drawn = result.DrawnText();
  EXPECT_TRUE(std::ranges::any_of(drawn, [](char c) { return c >= 'A' && c <= 'Z'; })) << drawn;
  EXPECT_THAT(ChangesOutsideInBothViewers(result, CQX_RectF(12, 63.5F, 99, 102)), Each(0u));
}

// Under an embedded CMap of two bytes whose mappings are of one, poppler reads each byte as a code and shows a digit
// for it, where the layout and mutool read half as many codes, which the CMap does not map: the digits that poppler
// shows under the area go, and those before it stay.
TEST(Redaction, CidTextThatPopplerReadsAsMoreCodesGoesWhereItsGlyphsAreUnderAnArea) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange 1 begincidrange <20> <7E> 1 endcidrange endcmap CMapName currentdict /CMap defineresource "
      "pop end end";
  const Redacted result(Sample{
      {"BT /U 12 Tf 36 108 Td <3334353637383930> Tj ET" + kWitness + kMarker},
      "/Font << /F 4 0 R /U 5 0 R >>",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding 6 0 R /DescendantFonts [<< /Type /Font /Subtype "
       "/CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
       "/FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 /FontBBox [0 -200 1000 900] "
       "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] >>",
       StreamObject("/Type /CMap",
                    cmap)}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(test::ToolOutput({"pdftotext", result.Output(), "-"}),
              AllOf(HasSubstr("3456"), HasSubstr("witness"), Not(HasSubstr("8")), Not(HasSubstr("9"))));
}

// A font that the resources lack: mutool shows its text in Times-Roman, where the digits of the secret all lie under
// the area and the words around it beside it, and poppler shows none of it. Measured in Helvetica, the last digits
// would lie beyond the area.
TEST(Redaction, TextOfAFontThatTheResourcesLackIsMeasuredAsMutoolShowsIt) {
  const Redacted result(
      Sample{{"BT /Missing 12 Tf 36.33 108 Td (ABCDEFGH 314159265 WXYZ) Tj ET" + kMarker}, "/Font << /F 4 0 R >>"}
          .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), AllOf(HasSubstr("ABCDEFGH"), HasSubstr("WXYZ"), Not(HasSubstr("265"))));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
}

// A font resource that is a stream: mutool reads its dictionary as the font, Courier here, and poppler shows nothing.
// Measured in Times-Roman, the last digits would lie beyond the area and the first letters after them under it.
TEST(Redaction, TextOfAFontResourceThatIsAStreamIsMeasuredByItsDictionaryAsMutoolShowsIt) {
  const Redacted result(Sample{
      {"BT /S 10 Tf 58 108 Td (abcdef 3141592653 uvwxyz) Tj ET" + kMarker},
      "/Font << /F 4 0 R /S 5 0 R >>",
      {StreamObject("/Type /Font /Subtype /Type1 /BaseFont /Courier",
                    "x")}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), AllOf(HasSubstr("abcdef"), HasSubstr("uvwxyz"), Not(HasSubstr("3141"))));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
}

// poppler neither shows text in a font that the resources lack nor moves on over it or its adjustments, where mutool
// shows it in Times-Roman: past what is cut out of it, or after it, each puts the rest of the line where it did.
TEST(Redaction, TheRestOfALineStaysWhereEachViewerPutItPastTextOfAFontThatTheResourcesLack) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"cut at its end", "70 108 Td (ab ) Tj /Missing 10 Tf (mn 314159) Tj /F 10 Tf [-7500 (after)] TJ"},
      {"cut whole", "84 108 Td (ab ) Tj /Missing 10 Tf (3141592) Tj /F 10 Tf [-7500 (after)] TJ"},
      {"a TJ of numbers alone, on a line that no area meets",
       "20 160 Td (ab) Tj /Missing 10 Tf [-3000] TJ /F 10 Tf (after) Tj 80 -52 Td (314159) Tj"},
      {"the horizontal scale changing along the line",
       "70 108 Td (ab ) Tj 70 Tz /Missing 10 Tf (mn 314159) Tj 100 Tz /F 10 Tf [-8000 (after)] TJ"},
      // poppler's "after" stands on a pixel's edge at 172, and a way summed from floats put it a unit of its last place
      // short (12 pixels).
      {"the rest past the secret at a whole point",
       "20 108 Td (ab ) Tj /Missing 10 Tf (cdef) Tj /F 10 Tf [-6800 (314159)] TJ [-3000 (after)] TJ"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(Sample{{"BT /F 10 Tf " + row.text + " ET" + kMarker}}.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr("ab"), HasSubstr("after"), Not(HasSubstr("41"))));
    EXPECT_THAT(ChangesOutsideInBothViewers(result, kArea), Each(0u));
  }
}

// poppler skips a ' or " in a font that the resources lack, or before any font: it stays on its line there, and keeps
// the spacing that such a " set for mutool. It also takes text after a path in its block to the path's current point,
// and mutool text after a form in its block to where the form left its text matrix. A page that holds any of them is
// cut where no marker is near the text that it moves, and each viewer shows the rest where it did, also past the secret
// on a line whose spacing poppler has otherwise. So is a page with text in a Type 0 font that cannot be loaded, which
// mutool shows in Times-Roman and poppler in the font of its BaseFont; where only its CMap is unknown to viewers, both
// show its text as that of a font that the resources lack, and it is cut as such also on the secret's line.
TEST(Redaction, TextFarFromTheAreaStaysWhereEachViewerHadItPastQuotesThatPopplerSkipsPathsAndForms) {
  const std::string descendant =
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
      "/Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /Foo /Flags 32 >> /DW 1000 >>";
  const auto type0 = [&](const std::string& encoding, const std::string& descendants) {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding " + encoding + descendants + " >>";
  };
  const std::string no_descendants = type0("/Identity-H", "");
  struct Case {
    const char* name;
    std::string content;
    std::string font = "";
  };
  const std::string quoted = "BT /F 10 Tf 14 TL 20 200 Td (ab) Tj /Missing 10 Tf (cd) ' /F 10 Tf (ef) Tj ET";
  const std::string secret = " BT /F 10 Tf 70 108 Td (kept 314159) Tj [-3000 (more)] TJ ET";
  const std::string after_path = "BT /F 10 Tf 20 200 Td (ab) Tj 150 190 m 200 190 l S (cd) Tj 0 -14 Td (ef) Tj ET";
  const std::string unusable = "BT /U 10 Tf 20 200 Td (abcdef) Tj /F 10 Tf ( after) Tj 0 -14 Td (ef) Tj ET";
  const std::string after_form =
      "BT /F 10 Tf 20 200 Td (ab) Tj /Z Do (cd) Tj 0 -14 Td (ef) Tj 1 0 0 1 0 0 cm /Z Do (gh) Tj ET";
  const Case cases[] = {
      {"a ' in a font that the resources lack, in a block of its own", quoted + secret + kMarker},
      {"a \" before any font, and a Tc after it that sets again what it set",
       "BT 14 TL 20 200 Td 3 0.5 (ab) \" 0.5 Tc /F 10 Tf (c d) Tj ET" + secret + kMarker},
      {"a \" in a font that the resources lack, whose spacing poppler does not take",
       "BT 14 TL /Missing 10 Tf 20 200 Td 0.2 0.3 (xy) \" ET" + secret + kMarker},
      {"a form that holds both", "/X Do" + kMarker},
      {"a path in a text block, before a run and one placed anew", after_path + secret + kMarker},
      {"clipping text after such a path, with a rise",
       "q BT /F 10 Tf 20 180 Td (ab) Tj 150 170 m 200 170 l S 2 Ts 7 Tr (CLIP) Tj ET 0 0 1 rg 0 150 260 80 re f Q" +
           secret + kMarker},
      {"a form that holds such a path and the secret", "/Y Do" + kMarker},
      {"text in a Type 0 font without descendants, in a block of its own", unusable + secret + kMarker},
      {"such text in a TJ, of a font whose descendants are given as the dictionary of one",
       "BT /F 10 Tf 20 200 Td (ab) Tj /U 10 Tf [(cd) -500 (ef)] TJ /F 10 Tf [-300 (gh)] TJ ET" + secret + kMarker,
       type0("/Identity-H", " /DescendantFonts " + descendant)},
      {"clipping text of such a font",
       "q BT 7 Tr /U 20 Tf 20 190 Td (abc) Tj /F 20 Tf (de) Tj ET 0 0 1 rg 0 180 260 50 re f Q" + secret + kMarker},
      {"a form that holds text in a font without descendants and the secret", "/V Do" + kMarker},
      {"text of a font whose CMap viewers do not know, on the secret's line",
       "BT /F 10 Tf 20.3 108 Td (kept ) Tj /U 10 Tf (cdef) Tj /F 10 Tf [-5000 (314159)] TJ [-3000 (more)] TJ ET" +
           kMarker,
       type0("/NoSuchCMap-H", " /DescendantFonts [" + descendant + "]")},
      {"text of a font whose CMap is a number, on the secret's line",
       "BT /F 10 Tf 20.3 108 Td (kept ) Tj /U 10 Tf (cdef) Tj /F 10 Tf [-5000 (314159)] TJ [-3000 (more)] TJ ET" +
           kMarker,
       type0("12", " /DescendantFonts [" + descendant + "]")},
      {"forms in a text block that move later text, on its line and on the next", after_form + secret + kMarker},
      {"a form that holds such a form and the secret", "/W Do" + kMarker},
  };
  const auto form = [](const std::string& content) {
    return StreamObject("/Subtype /Form /BBox [0 0 260 230] /Resources << /Font << /F 4 0 R /U 7 0 R >> >>", content);
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(
        Sample{{row.content},
               "/Font << /F 4 0 R /U 7 0 R >> /XObject << /X 5 0 R /Y 6 0 R /V 9 0 R /Z 10 0 R /W 11 0 R >>",
               {form(quoted + secret), form(after_path + secret), row.font.empty() ? no_descendants : row.font,
                StreamObject("", "hello"), form(unusable + secret), form("BT /F 10 Tf 150 215 Td (ij) Tj ET 0 -5 Td"),
                StreamObject("/Subtype /Form /BBox [0 0 260 230] /Resources << /Font << /F 4 0 R >> /XObject << /Z 10 "
                             "0 R >> >>",
                             after_form + secret)}}
            .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr("kept"), HasSubstr("more"), Not(HasSubstr("41"))));
    EXPECT_THAT(ChangesOutsideInBothViewers(result, kArea), Each(0u));
  }
}

// poppler shows the first letter of the run after such text under the area, and mutool far beyond it: the letter goes,
// and the rest of the run stays where poppler summed it, to the millionth of a point that it reports.
TEST(Redaction, ARunCutPastTextOfAFontThatTheResourcesLackStaysWherePopplerSummedIt) {
  const Redacted result(Sample{
      {"BT /F 12 Tf 25.1 108 Td (AB ) Tj 1 Tc 4 Tw /Missing 12 Tf (ALPHA SECRETA ) Tj 0 Tc 0 "
       "Tw /F 12 Tf [-9000 (OMEGA)] TJ ET" +
       kMarker}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("MEGA"), Not(HasSubstr("OMEGA"))));
  const auto line_end = [](const std::string& path) {
    const std::string listing = test::ToolOutput({"pdftotext", "-q", "-r", "72000000", "-bbox", path, "-"});
    std::smatch last;
    EXPECT_TRUE(std::regex_search(listing, last, std::regex(R"re(xMax="([0-9.]+)"[^>]*>O?MEGA<)re")));
    return last.str(1);
  };
  EXPECT_EQ(line_end(result.Output()), line_end(result.Input()));
}

// After text in a font that the resources lack, poppler shows the digits under the area and mutool the last of them
// beside it: they go where either shows them.
TEST(Redaction, TextThatPopplerShowsUnderAnAreaPastAFontThatTheResourcesLackGoes) {
  const Redacted result(Sample{
      {"BT /F 10 Tf 40 108 Td (ab) Tj /Missing 10 Tf (mnopqrst) Tj /F 10 Tf [-5000 (314159) "
       "-6000 (after)] TJ ET" +
       kMarker}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("ab"), HasSubstr("after")));
  EXPECT_FALSE(std::regex_search(result.Text(), std::regex("[0-9]"))) << result.Text();
  EXPECT_FALSE(std::regex_search(result.DrawnText(), std::regex("[0-9]"))) << result.DrawnText();
}

// An embedded font without widths: one viewer advances by the program, Helvetica's digits of 6.672 at size 12, which
// put the last digit beyond the area; the other by the standard font that the flags choose, Times' digits of 6.
TEST(Redaction, TextOfAnEmbeddedFontWithoutWidthsGoesWhereEitherViewerShowsItUnderAnArea) {
  const Redacted result(
      Sample{{"BT /U 12 Tf 124 108 Td (314159) Tj ET" + kWitness + kMarker},
             "/Font << /F 4 0 R /U 5 0 R >>",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /FontDescriptor << /Flags 34 /FontFile3 6 0 R >> >>",
              StreamObject("/Subtype /Type1C", test::AsText(QxGetBuiltinFontData(kHelveticaFont)))}}
          .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("witness"), Not(HasSubstr("9"))));
  const std::vector<test::Picture> before = test::RenderWithPoppler(result.Input());
  const std::vector<test::Picture> after = test::RenderWithPoppler(result.Output());
  EXPECT_EQ(CountChangesOutside(before.at(0), after.at(0), kArea, 1, 40), 0u);
}

// An embedded font without widths whose Differences call a code .notdef: at the space's code both viewers advance by
// a space, the program's or the standard font's, where the layout finds no glyph, so that the word after six of them
// stands beside the area in both and stays; at the code of `x` one viewer draws the program's `x` and advances by it,
// putting the digits under the area, and the other draws nothing there and shows the digits before the area.
TEST(Redaction, TextOfAnEmbeddedFontWithoutWidthsPastCodesCalledNotdefStaysWhereBothViewersShowItBesideAnArea) {
  struct Case {
    const char* notdef;
    const char* text;
    const char* kept;
    const char* gone;
  };
  const Case cases[] = {{"32", "100 108 Td (314159      wxyz)", "wxyz", "314159"},
                        {"120", "60 108 Td (xxxxxx314159)", "", "14159"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    const Redacted result(
        Sample{{"BT /U 12 Tf " + std::string(row.text) + " Tj ET" + kWitness + kMarker},
               "/Font << /F 4 0 R /U 5 0 R >>",
               {"<< /Type /Font /Subtype /Type1 /BaseFont /Embedded /Encoding << /Differences [" +
                    std::string(row.notdef) + " /.notdef] >> /FontDescriptor << /Flags 32 /FontFile3 6 0 R >> >>",
                StreamObject("/Subtype /Type1C", test::AsText(QxGetBuiltinFontData(kHelveticaFont)))}}
            .Build());
    ASSERT_TRUE(result.ok());
    for (const std::string& text : {result.Text(), result.DrawnText()}) {
      EXPECT_THAT(text, AllOf(HasSubstr("witness"), HasSubstr(row.kept)));
      for (const char* digit = row.gone; *digit; ++digit)
        EXPECT_THAT(text, Not(HasSubstr(std::string(1, *digit))));
    }
    EXPECT_EQ(ChangesOutsideInBothViewers(result).at(0), 0u);
  }
}

// So too for an embedded TrueType font, whose program has 2048 units to the em: one viewer draws the program's glyph
// of U+FFFD at such a code and advances by it, about an em; the other draws the program's first glyph there and
// advances by its standard font's space at the space's code and by nothing elsewhere. After five spaces the word
// stands beside the area in both and stays; after six codes of `x` the digits are under the area in the first viewer
// and go, while the second shows them before the area. (Glyphs drawn at the spaces that one viewer shows under the
// area go, though the other shows them beside it.)
TEST(Redaction, TextOfAnEmbeddedTrueTypeFontWithoutWidthsPastCodesCalledNotdefGoesOrStaysAsViewersShowIt) {
  struct Case {
    const char* notdef;
    const char* text;
    const char* kept;
    const char* gone;
  };
  const Case cases[] = {{"32", "105 108 Td (314159     wxyz)", "wxyz", "314159"},
                        {"120", "40 108 Td (xxxxxx314159)", "", "314159"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    const Redacted result(
        Sample{{"BT /U 12 Tf " + std::string(row.text) + " Tj ET" + kWitness + kMarker},
               "/Font << /F 4 0 R /U 5 0 R >>",
               {"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding "
                "/Differences [" +
                    std::string(row.notdef) + " /.notdef] >> /FontDescriptor << /Flags 32 /FontFile2 6 0 R >> >>",
                StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))}}
            .Build());
    ASSERT_TRUE(result.ok());
    for (const std::string& text : {result.Text(), result.DrawnText()}) {
      EXPECT_THAT(text, AllOf(HasSubstr("witness"), HasSubstr(row.kept)));
      for (const char* digit = row.gone; *digit; ++digit)
        EXPECT_THAT(text, Not(HasSubstr(std::string(1, *digit))));
    }
  }
}

// Such a font flagged only symbolic, whose codes both viewers read by the names of its encoding: the cut's way past the
// digits, which they advance by other spaces, is written with a code whose widths they dispute as the layout knows.
// 0xCA, which the Macintosh Roman charmap would make a no-break space, is Ecircumflex to both, and the word after the
// spaces, written past it, went off the page; it stays where each viewer put it, also after a word before the digits.
TEST(Redaction, WordsPastSpacesCalledNotdefInAnOnlySymbolicTrueTypeFontStayWhereViewersPutThem) {
  for (const char* text : {"105 108 Td (314159     wxyz)", "40 108 Td (ab) Tj 65 0 Td (314159     wxyz)"}) {
    SCOPED_TRACE(text);
    const Redacted result(
        Sample{{"BT /U 12 Tf " + std::string(text) + " Tj ET" + kWitness + kMarker},
               "/Font << /F 4 0 R /U 5 0 R >>",
               {"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /Encoding << /BaseEncoding /WinAnsiEncoding "
                "/Differences [32 /.notdef] >> /FontDescriptor << /Flags 4 /FontFile2 6 0 R >> >>",
                StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))}}
            .Build());
    ASSERT_TRUE(result.ok());
    for (const std::string& shown : {result.Text(), result.DrawnText()}) {
      EXPECT_THAT(shown, AllOf(HasSubstr("witness"), HasSubstr("wxyz")));
      EXPECT_FALSE(std::regex_search(shown, std::regex("[0-9]"))) << shown;
    }
    // Where each viewer starts the word; the glyphs that they draw at the spaces beside the digits may go, as one of
    // them shows those under the area.
    const auto starts = [](const std::string& path) {
      std::smatch poppler, mutool;
      const std::string words = test::ToolOutput({"pdftotext", "-q", "-bbox", path, "-"});
      const std::string chars = test::ToolOutput({"mutool", "draw", "-q", "-F", "stext", "-o", "-", path, "1"});
      EXPECT_TRUE(std::regex_search(words, poppler, std::regex(R"re(xMin="([0-9.]+)"[^>]*>wxyz<)re")));
      EXPECT_TRUE(std::regex_search(chars, mutool, std::regex(R"re(x="([0-9.]+)"[^>]*c="w")re")));
      return std::pair{poppler.empty() ? 0.0 : std::stod(poppler.str(1)),
                       mutool.empty() ? 0.0 : std::stod(mutool.str(1))};
    };
    const auto [poppler_before, mutool_before] = starts(result.Input());
    const auto [poppler_after, mutool_after] = starts(result.Output());
    EXPECT_NEAR(poppler_after, poppler_before, 1e-3);
    EXPECT_NEAR(mutool_after, mutool_before, 1e-3);
  }
}

// Symbol and ZapfDingbats under WinAnsiEncoding: one viewer advances the letters by their own encoding's glyphs, the
// other by nothing, since the fonts lack their names, and draws none of them. The secret is under the area in the
// first, and every word beside it stays where that viewer shows it, also after the letters whose widths they dispute.
TEST(Redaction, WordsBesideAnAreaStayWhereViewersDisputeTheWidthsBeforeThem) {
  for (const auto& [font, start] : {std::pair{"Symbol", "70"}, {"ZapfDingbats", "57"}}) {
    SCOPED_TRACE(font);
    const Redacted result(
        Sample{{"BT /U 12 Tf " + std::string(start) + " 108 Td (abcd  314159        wxyz) Tj ET" + kMarker},
               "/Font << /F 4 0 R /U 5 0 R >>",
               {"<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(font) + " /Encoding /WinAnsiEncoding >>"}}
            .Build());
    ASSERT_TRUE(result.ok());
    const std::string dump = result.Dump();
    EXPECT_THAT(dump, AllOf(HasSubstr("(abc"), HasSubstr("wxyz)"), Not(HasSubstr("314159"))));
    EXPECT_FALSE(std::regex_search(result.Text(), std::regex("[0-9]"))) << result.Text();
    const std::vector<test::Picture> before = test::RenderWithMutool(result.Input());
    const std::vector<test::Picture> after = test::RenderWithMutool(result.Output());
    EXPECT_EQ(CountChangesOutside(before.at(0), after.at(0), kArea, 1, 40), 0u);
  }
}

// Codes of a name that Times lacks, which one viewer advances by nothing and the other as the space, stand before the
// secret in its run; the rest of the run, after it, follows on from the text before it in each.
TEST(Redaction, TheRestOfARunCutAfterDisputedCodesStaysWhereEachViewerPutIt) {
  const Redacted result(
      Sample{{"BT /U 12 Tf 78 108 Td (\\001\\001 ab   314159         after) Tj ET" + kMarker},
             "/Font << /F 4 0 R /U 5 0 R >>",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [1 /foo] >> >>"}}
          .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("ab"), HasSubstr("after"), Not(HasSubstr("31"))));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
}

// Under a two-byte CMap, a byte that ends a string short of a code is CID 0 to both viewers, narrower here than a
// code of it padded with a zero: the secret after it goes and the rest stays where they drew it, the stray byte and
// the line below, of an odd length, as they were.
TEST(Redaction, CidTextPastAStrayByteStaysWhereViewersPutIt) {
  const Redacted result(Sample{
      {"BT /U 12 Tf 75 108 Td [<0061006245> -100 <0020003300310034003100350039002000200020006100660074>] TJ 0 -20 Td "
       "(odd line) Tj ET" +
       kMarker},
      "/Font << /F 4 0 R /U 5 0 R >>",
      {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-H /DescendantFonts [<< /Type /Font "
       "/Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
       "/Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 32 >> /DW 1000 "
       "/W [0 [250] 32 126 600] >>] >>"}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), AllOf(HasSubstr("<0061006245>"), HasSubstr("(odd line)"), HasSubstr("006100660074"),
                                   Not(HasSubstr("0033003100340031"))));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
}

// A CID font that is not embedded, of no collection and without a ToUnicode map: mutool draws each CID's glyph by its
// index, `j` for CID 75 and `l` for CID 77, stretched to the width. Its `j` leans left of the code's cell: where the
// cell's centre lies before the area and the glyph's in it, the glyph goes, and where both lie before it, it stays.
// In vertical writing, the glyphs whose centres are in the area go, though the cells' are not.
TEST(Redaction, AGlyphThatMutoolDrawsByTheCidsIndexGoesWhereThatGlyphIsUnderTheArea) {
  struct Case {
    const char* encoding;
    const char* text;
    bool kept;
  };
  const Case cases[] = {{"Identity-H", "96 110 Td <004B004D004D>", false},
                        {"Identity-H", "92 110 Td <004B004D004D>", true},
                        {"Identity-V", "106 200 Td <004B004D004D004B004D004B004D>", false}};
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.encoding) + " " + row.text);
    const Redacted result(Sample{
        {"BT /U 20 Tf " + std::string(row.text) + " Tj ET" + kMarker},
        "/Font << /F 4 0 R /U 5 0 R >>",
        {"<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /" + std::string(row.encoding) +
         " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (Identity) /Supplement 0 >> /W [0 500 1000] /FontDescriptor << /Type /FontDescriptor /FontName "
         "/Foo /Flags 32 >> >>] >>"}}
                              .Build());
    ASSERT_TRUE(result.ok());
    if (row.kept) {
      EXPECT_THAT(result.Dump(), HasSubstr("<004b"));
      continue;
    }
    const test::Picture unboxed = test::RenderWithMutool(result.WithoutBoxes(), 72).at(0);
    size_t painted_inside = 0;
    for (int y = 101; y < 129; ++y) {
      for (int x = 101; x < 159; ++x)
        painted_inside += unboxed.At(x, y)[1] < 128;
    }
    EXPECT_EQ(painted_inside, 0u);
  }
}

// Type 3 text that one viewer advances by nothing, stacked at 40 beside the area, and the other spreads into it: by
// MissingWidth at the codes that the array leaves out, or by Times' widths of the names where Widths is no array. And a
// glyph whose centre lies a little past the area, whose procedure states its box, so that poppler draws it with its
// origin on the corner of its pixel, up to a point to the left at 72 dpi: at 159.75 by Widths, and at 159.575 without
// them under horizontal scaling, where both viewers advance the digits by Times' widths. The same on turned lines, also
// of a turned page: the glyphs that poppler spreads up into the area go, and those that mutool stacks at the line's
// start go where that start is under the area, though poppler spreads them beside it; of the Courier word after them,
// which mutool starts there too, what it shows up to the area's edge goes, and the rest stays in both.
TEST(Redaction, Type3TextGoesWhereTheViewerThatSpreadsItShowsItUnderAnArea) {
  struct Case {
    std::string widths, kept, secret;
    std::string text = "/T 12 Tf 40 108 Td (xxxxxxx314159) Tj";
    std::string procedure = "0 0 d0 0 0 500 700 re f";
    std::string page = "";
  };
  const std::string boxed = "500 0 0 0 500 700 d1 0 0 500 700 re f";
  const Case cases[] = {
      {"/FirstChar 48 /LastChar 48 /Widths [600] /FontDescriptor << /MissingWidth 1000 >>", "xxxxx", "34"},
      {"/Widths (600)", "xxxxxxx314", "59"},
      {"/FirstChar 49 /LastChar 53 /Widths [500 500 500 500 500]", "after", "15",
       "/T 11 Tf 151.9 108 Td (15) Tj /F 11 Tf (after) Tj", boxed},
      {"", "after", "15", "130 Tz /T 11 Tf 149.775 108 Td (15) Tj /F 11 Tf (after) Tj", boxed},
      {"/Widths (600)", "xxxxxxx314", "59", "/T 12 Tf 0 1 -1 0 136 40 Tm (xxxxxxx314159) Tj"},
      {"/Widths (600)", "xxxxxxx314", "59", "/T 12 Tf 0 1 -1 0 136 40 Tm (xxxxxxx314159) Tj", boxed, "/Rotate 90"},
      {"/Widths (600)", "er", "x3149aft", "/T 12 Tf 0 1 -1 0 136 105 Tm (xxxxxxx314159) Tj /F 12 Tf (after) Tj", boxed,
       "/Rotate 270"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.widths + " " + row.text + " " + row.page);
    const std::string font =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] " + row.widths +
        " /Encoding << /Differences [48 /zero /one /two /three /four /five /six /seven /eight "
        "/nine 120 /x] >> /CharProcs << /one 6 0 R /three 6 0 R /four 6 0 R /five 6 0 R /nine 6 "
        "0 R /x 6 0 R >> >>";
    const Redacted result(Sample{{"BT " + row.text + " ET" + kMarker},
                                 "/Font << /F 4 0 R /T 5 0 R >>",
                                 {font, StreamObject("", row.procedure)},
                                 row.page}
                              .Build());
    ASSERT_TRUE(result.ok());
    // mutool's text gives a glyph stacked on its like once.
    EXPECT_THAT(result.Text(), HasSubstr(row.kept));
    for (const std::string& text : {result.Text(), result.DrawnText()}) {
      for (const char digit : row.secret)
        EXPECT_THAT(text, Not(HasSubstr(std::string(1, digit))));
    }
  }
}

// A marker drawn over the line where viewers' text has it, as low as a line's letters are, under a font matrix of twice
// the usual scale: the glyphs paint up to 15.6 above the baseline, so that the centre of what each paints lies just
// above the marker, while the text of both viewers holds the word inside it. The word goes, by Widths and by
// MissingWidth, which one viewer advances by and the other not; the word after the marker stays.
TEST(Redaction, Type3TextGoesWhereViewersTextHasItUnderAnAreaThoughItsGlyphsPaintAboveIt) {
  struct Case {
    std::string widths;
  };
  const Case cases[] = {
      {"/FirstChar 48 /LastChar 57 " + kDigitWidths},
      {"/FirstChar 120 /LastChar 120 /Widths [600] /FontDescriptor << /Flags 32 /MissingWidth 300 >>"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.widths);
    const std::string font =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.002 0 0 0.002 0 0] " + row.widths +
        " /Encoding << /Differences [48 /zero /one /two /three /four /five /six /seven /eight /nine 120 /x] >>"
        " /CharProcs << /one 6 0 R /three 6 0 R /four 6 0 R /x 6 0 R >> >>";
    const Redacted result(Sample{{"BT /T 12 Tf 110 101 Td (314) Tj 60 0 Td (xx) Tj ET q 0.6 g 100 99 60 9 re f Q"},
                                 "/Font << /F 4 0 R /T 5 0 R >>",
                                 {font, StreamObject("", "556 0 30 0 526 650 d1 30 0 496 650 re f")}}
                              .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), HasSubstr("x"));
    for (const std::string& text : {result.Text(), result.DrawnText()}) {
      for (const char digit : std::string("314"))
        EXPECT_THAT(text, Not(HasSubstr(std::string(1, digit))));
    }
  }
}

// Widths that are no array: both viewers advance the digits, whose names Times lacks, by nothing, where the layout
// advances them by their procedures' widths. The rest of the line follows the viewers: poppler shows it unmoved, while
// mutool, which stacks the whole line at its start, beside the area, shows the digits gone from there.
TEST(Redaction, TheRestOfALineFollowsTheViewersPastType3GlyphsThatTheyAdvanceAlikeAndTheLayoutDoesNot) {
  const std::string font =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] /Widths (600) "
      "/Encoding << /Differences [48 /d0 /d1 /d2 /d3 /d4 /d5 /d6 /d7 /d8 /d9 97 /a /b /c /d] >> /CharProcs << /d1 6 0 "
      "R "
      "/d3 6 0 R /d4 6 0 R /d5 6 0 R /d9 6 0 R /a 6 0 R /b 6 0 R /c 6 0 R /d 6 0 R >> >>";
  const Redacted result(Sample{
      {"BT /T 12 Tf 40 108 Td (ab" + std::string(19, ' ') + "314159" + std::string(20, ' ') + "cd) Tj ET" + kMarker},
      "/Font << /F 4 0 R /T 5 0 R >>",
      {font, StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f")}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("cd"), Not(HasSubstr("3"))));
  EXPECT_EQ(ChangesOutsideInBothViewers(result).at(1), 0u);
}

// Without Widths, Encoding or CharProcs, a Type 3 font gives its codes no width in the layout, while both viewers
// advance them by Times-Roman's: the rest of the line starts where they had it, written again far from the area or past
// glyphs cut out.
TEST(Redaction, TheRestOfALineStaysWhereViewersPutItPastType3GlyphsThatTheLayoutGivesNoWidth) {
  struct Case {
    const char* name;
    std::string content;
    const char* kept;
  };
  const Case cases[] = {
      {"far from the area", "BT /T 12 Tf 20 200 Td (ABCD) Tj /F 12 Tf ( after) Tj ET " + Text("110 108 Td (314159) Tj"),
       "ABCD"},
      {"past glyphs cut out", "BT /T 10 Tf 80 110 Td (ABC314159JKLM) Tj /F 10 Tf ( after) Tj ET", "ABC"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(
        Sample{{row.content + kMarker},
               "/Font << /F 4 0 R /T 5 0 R >>",
               {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] >>"}}
            .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr(row.kept), HasSubstr("after"), Not(HasSubstr("41"))));
    EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
  }
}

// FirstChar alone: poppler reads the widths from there on, mutool none of them, stacking the line at its start, and
// poppler puts the origin of a Type 3 glyph on a whole pixel. Past the word cut out, under character spacing, the rest
// of the way is measured by the carrier's size as it is written, to seven digits: "i", at 77, went a pixel left.
TEST(Redaction, Type3TextPastACarrierUnderCharacterSpacingStaysOnItsPixelsInPoppler) {
  const std::map<char, int> widths = {{'A', 500}, {'D', 540}, {'G', 580}, {'b', 640}, {'c', 660},
                                      {'e', 500}, {'f', 520}, {'h', 560}, {'i', 580}, {'j', 600}};
  std::string names, procedures, array;
  for (const auto& [letter, width] : widths) {
    names += std::to_string(letter) + " /" + letter + " ";
    procedures += std::string(" /") + letter + " 6 0 R";
  }
  for (char code = ' '; code <= 'j'; ++code)
    array += " " + std::to_string(widths.contains(code) ? widths.at(code) : 250);
  const std::string font =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << "
      "/Differences [" +
      names + "] >> /CharProcs <<" + procedures + " >> /FirstChar 32 /Widths [" + array + "] >>";
  const Redacted result(Sample{{"BT /T 12 Tf 0.7 Tc 10 100 Td (Abc Def Ghij) Tj ET q 0.6 g 37.2 99.2 19.85 8.6 re f Q"},
                               "/Font << /F 4 0 R /T 5 0 R >>",
                               {font, StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f")}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("Ghij"), Not(HasSubstr("D")), Not(HasSubstr("e"))));
  EXPECT_EQ(ChangesOutsideInBothViewers(result, CQX_RectF(37.2F, 57.05F, 99.2F, 107.8F)).at(1), 0u);
}

// poppler puts a Type 3 glyph's origin on a whole pixel, so one that stood on a pixel's edge moves a pixel when its sum
// past the carrier is a bit short: the way on from there goes where each viewer summed it, to the last bit. FirstChar
// alone: mutool stacks the line at its start and poppler spreads it, with "i" at 76. Without Widths: poppler advances
// the letters, whose names it does not know, by nothing and the space by 250, which puts each word on a whole point.
TEST(Redaction, Type3TextPastACarrierStaysOnItsPixelsInPopplerWhateverMovesIt) {
  struct Case {
    const char* name;
    bool without_widths;
    std::string state, marker;
    CQX_RectF area;
  };
  const Case cases[] = {
      {"FirstChar alone, word spacing", false, "3 Tw 10 100 Td", "37.5 99.2 19.5 8.6", {37.5F, 57, 99.2F, 107.8F}},
      {"no widths, word spacing", true, "7 Tw 10 100 Td", "19.5 99.2 3.5 8.6", {19.5F, 23, 99.2F, 107.8F}},
      {"no widths, scaled", true, "130 Tz 7 Tw 10 100 Td", "22.5 99.2 4.2 8.6", {22.5F, 26.7F, 99.2F, 107.8F}},
      {"no widths, rise", true, "2 Ts 10 100 Td", "12.5 101.2 3.5 8.6", {12.5F, 16, 101.2F, 109.8F}},
      {"no widths, slanted", true, "3 Tw 1 0 0.3 1 10 100 Tm", "15.5 99.2 6 8.6", {15.5F, 21.5F, 99.2F, 107.8F}},
  };
  const std::map<char, int> widths = {{'A', 500}, {'D', 540}, {'G', 580}, {'b', 640}, {'c', 660},
                                      {'e', 500}, {'f', 520}, {'h', 560}, {'i', 580}, {'j', 600}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::string names, procedures, array;
    for (const auto& [letter, width] : widths) {
      const std::string name = row.without_widths ? "g" + std::to_string(letter) : std::string(1, letter);
      names += std::to_string(letter) + " /" + name + " ";
      procedures += " /" + name + " 6 0 R";
    }
    for (char code = ' '; code <= 'j'; ++code)
      array += " " + std::to_string(widths.contains(code) ? widths.at(code) : 250);
    const std::string font =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << "
        "/Differences [32 /space " +
        names + "] >> /CharProcs <<" + procedures + " /space 7 0 R >>" +
        (row.without_widths ? "" : " /FirstChar 32 /Widths [" + array + "]") + " >>";
    const Redacted result(
        Sample{{"BT /T 12 Tf " + row.state + " (Abc Def Ghij) Tj ET q 0.6 g " + row.marker + " re f Q"},
               "/Font << /F 4 0 R /T 5 0 R >>",
               {font, StreamObject("", "200 0 0 0 200 700 d1 0 0 200 700 re f"), StreamObject("", "250 0 d0")}}
            .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr("Ghij"), Not(HasSubstr("D")), Not(HasSubstr("e"))));
    EXPECT_EQ(ChangesOutsideInBothViewers(result, row.area).at(1), 0u);
  }
}

// Codes that the Differences call .notdef, the space's among them, which viewers advance by widths of their own: the
// sums of each, which go on through them, place the rest of the line past the word cut out where each had it, to the
// last bit. Placed within rounding, "Ghij", at 66, went a millionth of a point back, and poppler drew glyphs of the
// rest of the line otherwise (10 pixels).
TEST(Redaction, TextPastCodesOfDisputedWidthsStaysOnItsPixelsInPoppler) {
  const Redacted result(
      Sample{{"BT 0.7 Tc /T 12 Tf 10 100 Td (Abc Def Ghij Klm Nop Qrs Tuv) Tj ET q 0.6 g 42.2 98.95 15.1 9.1 re f Q"},
             "/Font << /F 4 0 R /T 5 0 R >>",
             {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding << /Differences [68 /.notdef 71 /foo 32 "
              "/.notdef 107 /bar] >> >>"}}
          .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), AllOf(HasSubstr("hij"), HasSubstr("Tuv"), Not(HasSubstr("ef"))));
  EXPECT_EQ(ChangesOutsideInBothViewers(result, CQX_RectF(42.2F, 57.3F, 98.95F, 108.05F)).at(1), 0u);
}

// mutool sums the advances of a line in floats, rounding at each, which lands its glyphs a few units of a float's last
// place from where the decimal sums do. Past a carrier, or where a piece of a span is reached across text cut out, the
// way on lands mutool's floats where they were to the last bit, and poppler's doubles too: each glyph that mutool's
// trace shows beyond the marker stands at the same float as before (they stood up to two units off).
TEST(Redaction, TextPastACarrierStaysOnMutoolsFloats) {
  const std::string type3 =
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << "
      "/Differences [65 /A 98 /b /c 68 /D 101 /e /f 71 /G 104 /h /i /j] >> /CharProcs << /A 6 0 R /b 6 0 R /c 6 0 R "
      "/D 6 0 R /e 6 0 R /f 6 0 R /G 6 0 R /h 6 0 R /i 6 0 R /j 6 0 R >> /FirstChar 32 /Widths [250 250 250 250 250 "
      "250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 250 "
      "500 250 250 540 250 250 580] >>";
  const std::string cid =
      "<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /UniJIS-UCS2-H /DescendantFonts [<< /Type /Font "
      "/Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 "
      ">> /W [1 95 556] /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 /FontBBox [0 -200 1000 "
      "900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>] >>";
  struct Case {
    const char* name;
    std::string font, text;
    // The marker's left and right, along the line, and its bottom.
    double left, right, bottom;
  };
  std::string lines;
  for (int n = 0; n < 9; ++n)
    lines += " 0 -17.38 Td (Abc Def Ghij Klm Nop Qrs Tuv) Tj";
  const Case cases[] = {
      {"Type 3 without widths for mutool", type3, "12 Tf 1.13 Tc 15 280 Td (Abc Def Ghij Abc Def) Tj", 47.32, 59.4,
       278},
      {"Courier with codes called .notdef, after line moves",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding << /Differences [68 /.notdef 71 /foo 32 /.notdef "
       "107 /bar] >> >>",
       "13.37 Tf 14 280 Td (Abc Def Ghij Klm Nop Qrs Tuv) Tj" + lines, 70.39, 87.43, 121.58},
      {"CID span that poppler reads a byte off", cid,
       "9 Tf 0.7 Tc 3 Tw 15.4 280 Td "
       "<004500590046E0000044005A0020004700470048002000430058002000450041004400410043004200"
       "20004600480044005800590047> Tj",
       34.65, 59.63, 278},
  };
  // Glyphs whose origins lie this far from the marker along the line are beside it.
  constexpr double kNear = 12;
  // The glyphs that mutool fills, by the text's coordinates: an invisible carrier is traced apart.
  const auto glyphs = [](const std::string& path) {
    const std::string trace = test::ToolOutput({"mutool", "trace", path});
    std::vector<std::tuple<double, double, std::string>> found;
    const std::regex glyph(R"re(<g unicode="([^"]*)" glyph="[^"]*" x="([^"]*)" y="([^"]*)")re");
    // Found by hand: a regular expression over a whole block recurses once a character, past the stack's end.
    for (size_t from = trace.find("<fill_text"); from != std::string::npos; from = trace.find("<fill_text", from)) {
      const size_t end = trace.find("</fill_text>", from);
      const std::string text = trace.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end;
      for (auto at = std::sregex_iterator(text.begin(), text.end(), glyph); at != std::sregex_iterator(); ++at)
        found.emplace_back(std::stod((*at)[2]), std::stod((*at)[3]),
                           (*at)[1].str() + " " + (*at)[2].str() + " " + (*at)[3].str());
    }
    return found;
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(
        Sample{{"BT /T " + row.text + " ET q 0.6 0.6 0.6 rg " + std::to_string(row.left) + " " +
                std::to_string(row.bottom) + " " + std::to_string(row.right - row.left) + " 11 re f Q"},
               "/Font << /F 4 0 R /T 5 0 R >>",
               {row.font, StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f")}}
            .Build());
    ASSERT_TRUE(result.ok());
    std::set<std::string> before;
    for (const auto& glyph : glyphs(result.Input()))
      before.insert(std::get<2>(glyph));
    size_t beside = 0;
    for (const auto& [x, y, glyph] : glyphs(result.Output())) {
      if (x > row.left - kNear && x < row.right + kNear && y > row.bottom - kNear && y < row.bottom + kNear)
        continue;
      ++beside;
      EXPECT_TRUE(before.contains(glyph)) << glyph;
    }
    EXPECT_GT(beside, 5u);
  }
}

// The rest of the line lands where each viewer had it, past a space or a control code written invisibly at a size at
// which they dispute its width by as much as they disputed the widths cut out; where the font has no such code, past
// the space of a font of our own whose width they dispute.
TEST(Redaction, TheRestOfALineStaysWhereEachViewerPutItPastGlyphsCutOutOfDisputedWidths) {
  struct Case {
    const char* name;
    std::string font, text;
    std::string marker = kMarker;
    CQX_RectF area = kArea;
    std::string kept = "after", secret = "31";
    std::vector<std::string> more = {};
  };
  std::string widths, from_37, from_35;
  for (int code = 0; code < 256; ++code) {
    const std::string width = " " + std::to_string(400 + code % 7 * 50);
    widths += width;
    from_37 += code >= 37 ? width : "";
    from_35 += code >= 35 ? width : "";
  }
  const std::string unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <0000> <FFFF> "
      "endcodespacerange 1 beginbfrange <0020> <007E> <0020> endbfrange endcmap CMapName currentdict /CMap "
      "defineresource pop end end";
  const std::string one_byte_cids =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /OneByte def 1 begincodespacerange <00> "
      "<FF> endcodespacerange 1 begincidrange <00> <FF> 0 endcidrange endcmap CMapName currentdict /CMap "
      "defineresource pop end end";
  const std::string one_byte_unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
      "endcodespacerange 1 beginbfrange <20> <7E> <0020> endbfrange endcmap CMapName currentdict /CMap "
      "defineresource pop end end";
  std::string two_bytes;
  for (const char c : std::string("ab      314159        after")) {
    std::array<char, 5> code;
    std::snprintf(code.data(), code.size(), "%04X", c);
    two_bytes += code.data();
  }
  // The space's code lies before the word 1e3, and no code after it reads as a space or as nothing.
  const std::string number_into_a_word =
      "/Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 255 /Widths [278 "
      "400 400 400 1e3" +
      from_37 + "]";
  const std::string type3 = "/Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] /Encoding << ";
  const std::string type3_procedures =
      "/CharProcs << /d0 6 0 R /d1 6 0 R /d2 6 0 R /d3 6 0 R /d4 6 0 R /d5 6 0 R /d6 6 0 R /d7 6 0 R /d8 6 0 R /d9 6 0 "
      "R /zero 6 0 R /one 6 0 R /two 6 0 R /three 6 0 R /four 6 0 R /five 6 0 R /six 6 0 R /seven 6 0 R /eight 6 0 R "
      "/nine 6 0 R /a 6 0 R /b 6 0 R /c 6 0 R /d 6 0 R >>";
  const std::string type3_glyph = StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f");
  // A CID font of the Identity collection that is not embedded, under the encoding given, of the widths given.
  const auto cid_font = [](S encoding, S widths) {
    return "/Subtype /Type0 /BaseFont /Foo " + encoding +
           " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo "
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> " +
           widths +
           " /FontDescriptor << /Type /FontDescriptor /FontName /Foo /Flags 32 /FontBBox [0 -200 1000 900] "
           "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >> >>]";
  };
  // A Japanese font that is not embedded, whose proportional Latin letters are half as wide as its other CIDs.
  const auto japanese_font = [](S encoding) {
    return "/Subtype /Type0 /BaseFont /Absent " + encoding +
           " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry "
           "(Adobe) /Ordering (Japan1) /Supplement 2 >> /W [1 95 500] /FontDescriptor << /Type /FontDescriptor "
           "/FontName "
           "/Absent /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 "
           "/StemV 80 >> >>]";
  };
  const std::string one_byte_and_two_mapped =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
      "endcodespacerange 2 begincidrange <20> <7E> 1 <8140> <81FF> 633 endcidrange endcmap CMapName currentdict "
      "/CMap defineresource pop end end";
  const Case cases[] = {
      // poppler cuts strings by the bytes of the CMap's mappings: it reads the first byte of <E000>, which begins no
      // mapping, as a code of CID 0, and the rest of the string a byte off, wider than the layout; mutool neither
      // draws nor advances past the code. Cut out whole, the string takes each viewer's width along.
      {"a code whose first byte begins no mapping", japanese_font("/Encoding /UniJIS-UCS2-H"),
       "12 Tf 88 108 Td <00610062> Tj <E000003300310034> Tj [-4000 <00610066007400650072>] TJ"},
      // poppler adds the character spacing after each of its codes, and mutool after none that the CMap does not map.
      // (The sums past such a span are not exact, so the line starts off a pixel's edge.)
      {"a code whose first byte begins no mapping, under character spacing", japanese_font("/Encoding /UniJIS-UCS2-H"),
       "12 Tf 0.5 Tc 87.3 108 Td <00610062> Tj <E00000330031> Tj [-4000 <00610066007400650072>] TJ", kMarker, kArea,
       "er"},
      // Each code that poppler reads there is judged where it puts it: the last, whose box reaches into the area by
      // less than half, stays.
      {"a code whose first byte begins no mapping, before the area", japanese_font("/Encoding /UniJIS-UCS2-H"),
       "12 Tf 1 Tc 51 108 Td <00610062> Tj <E0000044> Tj [-2500 <003300310034>] TJ [-4000 <00610066007400650072>] TJ",
       kMarker, kArea, "er"},
      // Under a CMap of one byte that maps codes of two, poppler reads <8141> as one code, and the layout and mutool
      // as two.
      {"two bytes of a mapping under a CMap of one byte",
       japanese_font("/Encoding 6 0 R"),
       "12 Tf 88 108 Td <6162> Tj <81413134> Tj [-4000 <6166746572>] TJ",
       kMarker,
       kArea,
       "after",
       "31",
       {StreamObject("/Type /CMap", one_byte_and_two_mapped)}},
      // A FirstChar that is no integer: one viewer reads the widths from code 0 on, the other from code 32, so they
      // dispute the widths of the secret and of the spaces.
      {"FirstChar of a fraction",
       "/Subtype /Type1 /BaseFont /Helvetica /FirstChar 31.6 /LastChar 255 /Widths [" + widths + "]",
       "12 Tf 60 108 Td (ab      314159        after) Tj"},
      // Symbol under WinAnsiEncoding: the layout advances the letters cut out by nothing, as one viewer does, and the
      // other by its own encoding's glyphs.
      {"Symbol",
       "/Subtype /Type1 /BaseFont /Symbol /Encoding << /BaseEncoding /WinAnsiEncoding >> /FontDescriptor << "
       "/Flags 32 >>",
       "24 Tf 51 106 Td [(Abc Def Ghij)] TJ", " q 0.6 g 99 100 39 30 re f Q ", CQX_RectF(99, 138, 100, 130), "Ghij",
       "Def"},
      // The same as a TrueType font, whose codes that read as nothing are not disputed.
      {"Symbol as TrueType",
       "/Subtype /TrueType /BaseFont /Symbol /Encoding << /BaseEncoding /WinAnsiEncoding >> "
       "/FontDescriptor << /Flags 32 >>",
       "24 Tf 51 106 Td [(Abc Def Ghij)] TJ", " q 0.6 g 99 100 39 30 re f Q ", CQX_RectF(99, 138, 100, 130), "Ghij",
       "Def"},
      // A word 1e3: one viewer takes every later code's width from the element after its own.
      {"1e3 in Widths", number_into_a_word, "12 Tf 70 108 Td (ab      314159        kept) Tj", kMarker, kArea, "kept"},
      // Also where the secret began the line, and nothing of the line is written before the rest.
      {"1e3 in Widths at the line's start", number_into_a_word, "12 Tf 100 108 Td (314159        kept) Tj", kMarker,
       kArea, "kept"},
      // One viewer advances the codes beyond a short array by MissingWidth, the other by nothing.
      {"short Widths",
       "/Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 255 /Widths [278] "
       "/FontDescriptor << /Flags 32 /MissingWidth 100 >>",
       "12 Tf 80 108 Td (ab      314159                    after) Tj"},
      // One viewer passes over a word of W, the other takes it for a width of 0.
      {"word in a CID font's W",
       cid_font("/Encoding /Identity-H /ToUnicode 6 0 R", "/W [32 [278 400 400 e3" + from_35 + "]]"),
       "12 Tf 70 108 Td <" + two_bytes + "> Tj",
       kMarker,
       kArea,
       "after",
       "31",
       {StreamObject("", unicode)}},
      // The same under an embedded CMap of one byte, where mutool draws a glyph of its own for each CID, by its index
      // (the space is `question`): the spaces that poppler draws under the area and mutool beside it stay.
      {"word in a CID font's W under an embedded CMap",
       cid_font("/Encoding 6 0 R /ToUnicode 7 0 R", "/W [32 [278 400 400 e3" + from_35 + "]]"),
       "12 Tf 70 108 Td (ab      314159        after) Tj",
       kMarker,
       kArea,
       "after",
       "31",
       {StreamObject("/Type /CMap", one_byte_cids), StreamObject("", one_byte_unicode)}},
      // A name between the runs of W: mutool reads it as CID 0, and the list after it as a width of 0 for the CIDs up
      // to 35; poppler passes over the name and reads the list.
      {"name between the runs of a CID font's W",
       cid_font("/Encoding /Identity-H /ToUnicode 6 0 R", "/DW 500 /W [32 [278 400 400] /N 35 [" + from_35 + "]]"),
       "12 Tf 70 108 Td <" + two_bytes + "> Tj",
       kMarker,
       kArea,
       "after",
       "31",
       {StreamObject("", unicode)}},
      // An embedded program of 2048 units to the em without widths: one viewer measures the font by Helvetica, the
      // other by the program, whose advances it cuts down to whole thousandths where our layout rounds them.
      {"embedded TrueType without widths",
       "/Subtype /TrueType /BaseFont /DejaVuSans /FontDescriptor << /Flags 32 "
       "/FontFile2 6 0 R >>",
       "12 Tf 83 108 Td (ab  #####        cd) Tj",
       kMarker,
       kArea,
       "cd",
       "#",
       {StreamObject("", test::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))}},
      // A Type 3 font without widths: one viewer measures the names of its Differences in Times-Roman and advances
      // the digits, whose names Times lacks, by nothing; the other draws the text in Times-Roman by its codes.
      {"Type 3 without widths",
       type3 + "/Differences [48 /d0 /d1 /d2 /d3 /d4 /d5 /d6 /d7 /d8 /d9 97 /a /b /c /d] >> " + type3_procedures,
       "12 Tf 85 108 Td (ab  314159                    cd) Tj",
       kMarker,
       kArea,
       "cd",
       "31",
       {type3_glyph}},
      // Where its descriptor's flags tell a sans-serif font, the first measures the digits in Helvetica.
      {"Type 3 without widths measured in Helvetica",
       type3 + "/Differences [48 /zero /one /two /three /four /five /six /seven /eight /nine 97 /a /b /c /d] >> " +
           type3_procedures + " /FontDescriptor << /Flags 32 >>",
       "12 Tf 88 108 Td (ab  314159        cd) Tj",
       kMarker,
       kArea,
       "cd",
       "31",
       {type3_glyph}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> objects = {"<< /Type /Font " + row.font + " >>"};
    objects.insert(objects.end(), row.more.begin(), row.more.end());
    const Redacted result(
        Sample{{"BT /U " + row.text + " ET" + row.marker}, "/Font << /F 4 0 R /U 5 0 R >>", objects}.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr(row.kept), Not(HasSubstr(row.secret))));
    EXPECT_THAT(result.DrawnText(), AllOf(HasSubstr(row.kept), Not(HasSubstr(row.secret))));
    EXPECT_THAT(ChangesOutsideInBothViewers(result, row.area), Each(0u));
  }
}

// A form names a resource that its own resources lack and the page's hold: poppler draws it from the page's, mutool
// draws nothing for it, and neither changes whether the form is cut or left alone. It lacks the name in either of the
// ways that tell the two apart: resources without the name, or a nested form without resources whose parent's lack it.
TEST(Redaction, AResourceThatAFormBorrowsFromThePageIsDrawnAsEachViewerDrewIt) {
  struct Kind {
    const char* name;
    std::string resources;
    std::string drawing;
  };
  const Kind kinds[] = {
      {"image", "/XObject << /I 6 0 R >>", "q 60 0 0 40 180 20 cm /I Do Q"},
      {"graphics state", "/ExtGState << /G << /CA 0.5 /ca 0.5 >> >>", "/G gs 0 0 1 rg 180 20 60 40 re f"},
      {"colour space", "/ColorSpace << /C [/DeviceN [/x /y] /DeviceRGB 7 0 R] >>",
       "/C cs 0.5 0.2 scn 180 20 60 40 re f"},
      {"shading",
       "/Shading << /S << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [180 0 240 0] /Function << /FunctionType 2 "
       "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>",
       "q 180 20 60 40 re W n /S sh Q"},
      {"pattern", "/Pattern << /P 8 0 R >>", "/Pattern cs /P scn 180 20 60 40 re f"},
  };
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 260 230] ";
  const std::string own = "/Resources << /Font << /F 4 0 R >> >>";
  for (const Kind& kind : kinds) {
    for (const bool nested : {false, true}) {
      for (const bool cut : {true, false}) {
        SCOPED_TRACE(std::string(kind.name) + (nested ? ", nested" : "") + (cut ? ", cut" : ", left alone"));
        const std::string words = cut ? Line("314159") : Text("52 110 Td (before after) Tj");
        const Redacted result(Sample{
            {(nested ? "/Y Do" : "/X Do") + (cut ? "" : Line("314159")) + kMarker},
            "/Font << /F 4 0 R >> /XObject << /X 5 0 R /Y 9 0 R " +
                (kind.resources.starts_with("/XObject") ? "/I 6 0 R >> " : ">> " + kind.resources),
            {StreamObject(form + (nested ? "" : own), words + kind.drawing),
             StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8 /Filter /ASCIIHexDecode",
                          "20608040>"),
             StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 0.3 mul exch 0.7 mul exch 0 }"),
             StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                          "/Resources << >>",
                          "1 0 0 rg 0 0 5 5 re f"),
             StreamObject(form + "/Resources << /Font << /F 4 0 R >> /XObject << /X 5 0 R >> >>", "/X Do")}}
                                  .Build());
        ASSERT_TRUE(result.ok());
        EXPECT_THAT(result.Text(), AllOf(HasSubstr("before"), HasSubstr("after"), Not(HasSubstr("41"))));
        // mutool fails on the image that it lacks, as it did before.
        EXPECT_THAT(test::RunTool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", result.Output()}).out,
                    AllOf(HasSubstr("after"), Not(HasSubstr("41"))));
        EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
      }
    }
  }
}

// A form's text is in a font that its resources lack and the page's hold: poppler shows it in that font, mutool in
// Times-Roman, and each puts the rest of the line past the cut by its own widths. Each has the secret in the area and
// the words around it beside it.
TEST(Redaction, TheRestOfALineStaysWhereEachViewerPutItInAFontThatAFormBorrows) {
  struct Case {
    const char* name;
    std::string text;
    bool nested;
    bool cid = false;
  };
  const std::string line = "60 110 Td [(before) -1500 (314159) -2000 (     end)] TJ";
  const Case cases[] = {
      {"one run", line, false},
      {"a run after it", "60 110 Td [(before) -1500 (314159)] TJ [-2000 (     end)] TJ", false},
      {"at the line's start", "100 110 Td (314159             end) Tj", false},
      {"in a form without resources, drawn by one that lacks the font", line, true},
      // mutool reads each byte of a code as a code of Times-Roman, with the character spacing after each.
      {"of two bytes a code", "1 Tc 100 110 Td " + TwoByteHex("314159   end") + " Tj", false, true},
  };
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 260 230] ";
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(
        Sample{{"/X Do" + kMarker},
               std::string(row.cid ? "/Font << /F 7 0 R >>" : "/Font << /F 4 0 R >>") + " /XObject << /X 5 0 R >>",
               {StreamObject(form + "/Resources << " + (row.nested ? "/XObject << /Y 6 0 R >> " : "") + ">>",
                             row.nested ? "/Y Do" : Text(row.text)),
                StreamObject(form, Text(row.text)), CidFont("Identity-H")}}
            .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Dump(), Not(HasSubstr("0033003100340031")));
    if (!row.cid) {
      EXPECT_THAT(result.Text(), AllOf(HasSubstr("end"), Not(HasSubstr("41"))));
      EXPECT_THAT(result.DrawnText(), AllOf(HasSubstr("end"), Not(HasSubstr("41"))));
    }
    EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
  }
}

// A tiling pattern without resources of its own: neither viewer finds the names that its content uses, though the
// page holds them, and mutool shows its text in Times-Roman. Its cut copy gains none of them.
TEST(Redaction, ACellWithoutResourcesFindsNoNameAfterACut) {
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 260 230] /Resources << /Font << /F 4 0 R >> >>";
  for (const std::string& content : {std::string("/I Do"), Text("100 110 Td (314159             end) Tj")}) {
    SCOPED_TRACE(content);
    const Redacted result(Sample{{"/Pattern cs /P scn 0 0 260 230 re f" + kMarker},
                                 "/Font << /F 4 0 R >> /Pattern << /P 5 0 R >> /XObject << /I 6 0 R >>",
                                 {Cell("", content), StreamObject(form, Line("314159") + "0 0 1 rg 180 20 60 40 re f")}}
                              .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.DrawnText(), Not(HasSubstr("41")));
    EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
  }
}

// A form that another borrows holds the secret. Its cut copy is borrowed as well, from where the form was, so that
// poppler draws it in the form's place and mutool still draws nothing for it. Object 5 is the form with the secret, 6
// the form that borrows it, 7 a form that draws 6, and 8 another form that the page lends to 6 where it draws it
// itself.
TEST(Redaction, ACutFormThatAFormBorrowsIsBorrowedToo) {
  struct Case {
    const char* name;
    std::string content;
    std::string page;
    std::string outer;
  };
  const Case cases[] = {
      {"from the page", "/B Do", "/B 6 0 R /I 5 0 R", "/Y 6 0 R"},
      {"from the page past a form", "/A Do", "/A 7 0 R /I 5 0 R", "/Y 6 0 R"},
      {"from the form that draws it", "/A Do", "/A 7 0 R", "/Y 6 0 R /I 5 0 R"},
      {"drawn twice, and lent by the page another form", "/A Do q 1 0 0 1 0 -60 cm /B Do Q",
       "/A 7 0 R /B 6 0 R /I 8 0 R", "/Y 6 0 R /I 5 0 R"},
  };
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 260 230] /Resources << /Font << /F 4 0 R >> ";
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Redacted result(
        Sample{{row.content + kMarker},
               "/Font << /F 4 0 R >> /XObject << " + row.page + " >>",
               {StreamObject(form + ">>", Line("314159") + "0 0 1 rg 180 20 60 40 re f"),
                StreamObject(form + ">>", "/I Do"), StreamObject(form + "/XObject << " + row.outer + " >> >>", "/Y Do"),
                StreamObject(form + ">>", Text("52 110 Td (other) Tj") + "0 1 0 rg 180 20 60 40 re f")}}
            .Build());
    ASSERT_TRUE(result.ok());
    EXPECT_THAT(result.Text(), AllOf(HasSubstr("before"), HasSubstr("after"), Not(HasSubstr("41"))));
    EXPECT_THAT(result.Dump(), Not(HasSubstr("314159")));
    EXPECT_THAT(ChangesOutsideInBothViewers(result), Each(0u));
  }
}

TEST(Redaction, KeepsWhatOnlyGrazesAnArea) {
  const Redacted result(Sample{{Text("100 128 Td (above) Tj 58 -18 Td (right) Tj") + kMarker},
                               "",
                               {"<< /Subtype /Link /Rect [160 100 200 130] /A << /S /URI /URI (touches) >> >>",
                                "<< /Subtype /Text /Rect [100 100 160 130] /Contents (comment) >>"},
                               "/Annots [5 0 R 6 0 R]"}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), testing::AllOf(HasSubstr("above"), HasSubstr("right")));
  EXPECT_THAT(result.Dump(), testing::AllOf(HasSubstr("(touches)"), HasSubstr("(comment)")));
}

// A marker that another one covers, or that repeats one, changes nothing: the file is that of the markers that remain.
TEST(Redaction, MarkersThatOthersCoverAddNothing) {
  const std::string turned = " q .6 g 200 150 m 220 160 l 210 180 l 190 170 l h f Q ";
  const std::string inner = " q .6 g 110 105 20 10 re f Q ";
  const Redacted alone(Sample{{Line("314159") + kMarker + turned}}.Build());
  const Redacted covered(Sample{{Line("314159") + kMarker + inner + kMarker + turned + kMarker + turned}}.Build());
  ASSERT_TRUE(alone.ok() && covered.ok());
  EXPECT_EQ(alone.Dump(), covered.Dump());
}

// Listing the links must not give the fields new appearances, which the form asks for: viewers may keep the old ones.
TEST(Redaction, LeavesEveryFormFieldAsItWas) {
  const std::string font = "/Resources << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  const auto field = [](const std::string& name, const std::string& rect, int appearance) {
    return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /V (" + name + " value) /Rect [" + rect +
           "] /DA (/Helv 12 Tf 0 g) /F 4 /AP << /N " + std::to_string(appearance) + " 0 R >> >>";
  };
  const Redacted result(
      Sample{{kMarker},
             "",
             {field("filled", "10 180 150 200", 10), field("empty", "10 150 150 170", 11),
              field("under", "105 105 155 125", 11), "<< /Subtype /Link /Rect [110 110 150 120] /A 9 0 R >>",
              "<< /S /URI /URI (linktarget) >>",
              StreamObject("/BBox [0 0 140 20] " + font, "/Tx BMC BT /Helv 12 Tf 2 5 Td (filled value) Tj ET EMC"),
              StreamObject("/BBox [0 0 140 20] " + font, "")},
             "/Annots [5 0 R 6 0 R 7 0 R 8 0 R]",
             "/AcroForm << /NeedAppearances true /Fields [5 0 R 6 0 R 7 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << "
             "/Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"}
          .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), Not(HasSubstr("linktarget")));
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
    const std::vector<test::Picture> before = render(result.Input(), 72);
    const std::vector<test::Picture> after = render(result.Output(), 72);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(CountChangesOutside(before[0], after[0], kArea, 1, 40), 0u);
    EXPECT_EQ(*after[0].At(130, 115), 0) << "the box is black";
  }
}

// Courier's x, z, v and w are 4.26 high at size 10, so a third of them is 1.42.
TEST(Redaction, ALetterOnItsOwnGoesWhenMoreThanAThirdOfItIsIn) {
  const Redacted result(Sample{{Text("105 128.3 Td (x) Tj 15 .9 Td (z) Tj 15 -.9 Td (vw) Tj") + kMarker}}.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), testing::MatchesRegex("z\\s+vw\\s+"));
}

// Programs that know nothing of PDF read metadata, and the writer keeps it as readable as it was, also where it writes
// every object anew because the cross-reference table is damaged.
TEST(Redaction, LeavesMetadataStreamsReadable) {
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>page</x:xmpmeta>";
  std::string pdf =
      Sample{{kMarker}, "", {StreamObject("/Type /Metadata /Subtype /XML", xmp)}, "/Metadata 5 0 R"}.Build();
  const size_t offset = pdf.find_first_of("0123456789", pdf.rfind("startxref"));
  pdf.replace(offset, pdf.find_first_not_of("0123456789", offset) - offset, "17");
  const Redacted result(pdf);
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(test::ReadWholeFile(result.Output()), HasSubstr(xmp));
}

// Poppler gives a font with a descriptor but no Flags Times' widths, and mutool Helvetica's, which end the secret
// beside the area: the whole of it goes, and only what mutool drew beside the box changes.
TEST(Redaction, AGlyphGoesWhereverViewersMayPlaceIt) {
  const auto make = [](const std::string& secret) {
    return UnmeasuredFont("/Subtype /Type1 /BaseFont /Quill /FontDescriptor << /Type /FontDescriptor >>", secret);
  };
  const Redacted first(make("314159").Build());
  const Redacted second(make("872604").Build());
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.Dump(), second.Dump());
  EXPECT_THAT(first.Text(), HasSubstr("witness"));
  EXPECT_EQ(first.Text().find_first_of("0123456789"), std::string::npos) << first.Text();
  const std::vector<test::Picture> before = test::RenderWithPoppler(first.Input());
  const std::vector<test::Picture> after = test::RenderWithPoppler(first.Output());
  EXPECT_EQ(CountChangesOutside(before.at(0), after.at(0), kArea, 1, 40), 0u);
}

TEST(Redaction, OtherUsesOfAFormKeepTheirContent) {
  const Redacted result(Sample{{"/A Do q 1 0 0 1 0 50 cm /A Do Q /B Do" + kMarker, "/A Do"},
                               "/XObject << /A 5 0 R /B 6 0 R /C 7 0 R >>",
                               {Form("", Line("shared")), Form("", "/C Do"), Form("", Text("9 9 Td (borrowed) Tj"))}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Text(), testing::MatchesRegex("before\\s+after\\s+before\\s+shared\\s+after\\s+borrowed\\s+"
                                                   "before\\s+shared\\s+after\\s+"));
}

// A pattern keeps its cell for the pages that it is not cut on, and what a cell shows beside the area stays.
TEST(Redaction, OtherUsesOfAPatternKeepWhatTheyShow) {
  const std::string lower = " 40 10 200 50 re f ";
  const Redacted result(Sample{
      {"/Pattern cs /T scn" + kBand + kMarker, "/Pattern cs /T scn 0 0 260 230 re f",
       "/Pattern cs /U scn" + kBand + lower + kMarker},
      "/Pattern << /T 5 0 R /U 6 0 R >>",
      {Cell(kOwnFont, Line("shared")),
       StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 80] /XStep 260 /YStep 80" + kOwnFont,
                    Text("52 30 Td (before  repeated     after) Tj"))}}
                            .Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.DrawnText(1), testing::AllOf(HasSubstr("before"), Not(HasSubstr("shared"))));
  EXPECT_THAT(result.DrawnText(2), HasSubstr("before  shared     after"));
  EXPECT_THAT(result.DrawnText(3), HasSubstr("before  repeated     after"));
  const std::vector<test::Picture> before = test::RenderWithMutool(result.Input());
  const std::vector<test::Picture> after = test::RenderWithMutool(result.Output());
  ASSERT_EQ(after.size(), before.size());
  for (size_t page = 0; page < before.size(); ++page)
    EXPECT_EQ(CountChangesOutside(before[page], after[page], kArea, 1, 40), 0u) << "page " << page;
}

// A stroke paints the cell's word beside the area only through a square cap, the tip of a miter, a later dash or the
// bulge of a curve: what it shows there stays, and everything beside the area looks as before. Letters that it shows
// beside the area nowhere, and in the area at another copy of the cell, go. The marker paints nothing with the pattern,
// its stroke colour, so the letters after the cap's, which no copy shows, neither beside the area nor in it, may stay.
TEST(Redaction, APatternKeepsWhatItsStrokesPaintBesideTheArea) {
  const std::pair<std::string, std::string> strokes[] = {
      {"20 w 2 J 143 63 m 193 113 l S", "pub"},
      {"6 w 110 100 m 190 113 l 110 126 l S", "p"},
      {"10 w [40 50] 0 d 110 113 m 260 113 l S", "public"},
      {"4 w 110 113 m 150 113 l 250 113 250 113 180 113 c S", "publi"}};
  for (const auto& [stroke, kept] : strokes) {
    const Redacted result(
        Sample{{"/Pattern CS /T SCN " + stroke + kMarker}, "/Pattern << /T 5 0 R >>", {WordCell("public")}}.Build());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.DrawnText().substr(0, result.DrawnText().find('\n')), kept) << stroke;
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
      const std::vector<test::Picture> before = render(result.Input(), 72);
      const std::vector<test::Picture> after = render(result.Output(), 72);
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(CountChangesOutside(before[0], after[0], kArea, 1, 40), 0u) << stroke;
    }
  }
}

// poppler lets the clip of text that fills in a pattern go, but a later fill in another colour whose stroke colour is
// the pattern paints nothing with it: the word that only the glyphs show, under the area, goes.
TEST(Redaction, AWordThatClippingTextInAPatternShowsOnlyUnderTheAreaGoes) {
  Sample sample{
      {"/Pattern cs /T scn /Pattern CS /T SCN BT 6 Tr /H 40 Tf 110 125 Td (II) Tj ET 0 0 1 rg 0 0 400 400 re f"
       " q 0.6 g 105 115 70 17 re f Q"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 "
                    "/Resources << /Font << /H 6 0 R >> >>",
                    "0 .8 0 rg 0 0 100 100 re f 0 0 1 rg BT /H 8 Tf 10 20 Td (SECRETWORD) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};
  sample.page_entries = "/MediaBox [0 0 400 400]";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), Not(HasSubstr("SECRETWORD")));
}

// A path or text that only fills, with the pattern as its stroke colour, or only strokes, with it as its fill colour,
// paints nothing with it by that colour: the word of the copy under the area, which the page paints with the pattern
// only there, goes, though the copies that the path's box or the text spans beside the area hold it too.
TEST(Redaction, WhatPaintsWithTheOtherColourAloneKeepsNoWordOfAPatternThatShowsOnlyUnderTheArea) {
  const char* const paths[] = {"/Pattern cs /T scn /Pattern CS /T SCN 105 105 50 20 re 105 245 m 155 245 l f",
                               "/Pattern cs /T scn /Pattern CS /T SCN 105 105 50 20 re 20 240 30 10 re f",
                               "/Pattern cs /T scn /Pattern CS /T SCN 1 w 105 105 50 20 re 105 245 m 155 245 l S",
                               "0 0 1 rg /Pattern CS /T SCN 1 w 105 105 50 20 re 105 245 m 155 245 l S",
                               "/Pattern CS /T SCN 1 w 105 105 50 20 re S BT /F 10 Tf 0 g 5 10 Td (a line) Tj ET",
                               "/Pattern cs /T scn 105 105 50 20 re f BT /F 10 Tf 1 Tr 0 G 5 10 Td (a line) Tj ET"};
  for (const char* const path : paths) {
    const Redacted result(
        Sample{{std::string(path) + kMarker}, "/Pattern << /T 5 0 R >>", {WordCell("public")}}.Build());
    ASSERT_TRUE(result.ok()) << path;
    EXPECT_THAT(result.Dump(), Not(HasSubstr("public"))) << path;
    EXPECT_THAT(result.DrawnText(), Not(HasSubstr("public"))) << path;
    for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler}) {
      const std::vector<test::Picture> before = render(result.Input(), 72);
      const std::vector<test::Picture> after = render(result.Output(), 72);
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(CountChangesOutside(before[0], after[0], kArea, 1, 40), 0u) << path;
    }
  }
}

// What paints with a pattern far from a marker on a page of 400 by 400, and the marker's box.
struct PatternPage {
  const char* name;
  Sample sample;
  CQX_RectF marker;
  // Beyond which nothing changes; within it, the ink of glyphs cut at the marker's edge may.
  float margin = 1;
};

const std::string kTurned = ".939693 .34202 -.34202 .939693 60 -20";

// Twenty-one lines of words, one of which crosses the area of kMarker in the form of TextInAFormWithAMatrix.
const std::string kFormLines = [] {
  std::string lines;
  for (int line = 0; line < 21; ++line)
    lines += " (quartz jumps " + std::to_string(line * 37 % 101) + " over the lazy vexed dwarf) Tj T*";
  return lines + " ";
}();

// Two words in a cell every 100 points, in Helvetica as object `font`, with `entries` in its dictionary.
std::string WordsCell(int font, const std::string& entries = "") {
  return StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 " + entries +
                          "/Resources << /Font << /H " + std::to_string(font) + " 0 R >> >>",
                      "0 0 1 rg BT /H 8 Tf 10 20 Td (SECRETWORD) Tj 0 50 Td (PUBLICWORD) Tj ET");
}
const std::string kWordsCell = WordsCell(6);

// Smaller cells of the same words, sheared, whose font is object 6.
std::string ShearedWordsCell(const std::string& side) {
  return StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + side + " " + side + "] /XStep " + side +
                          " /YStep " + side + " /Matrix [.8 .1 .2 .9 3.3 1.7] /Resources << /Font << /H 6 0 R >> >>",
                      "0 0 1 rg BT /H 6 Tf 10 20 Td (SECRETWORD) Tj ET BT /H 6 Tf 10 70 Td (PUBLICWORD) Tj ET");
}

// A form with a matrix of its own that fills an L with the pattern /T, its object 6.
const std::string kFormOfAnLInAPattern = StreamObject(
    "/Subtype /Form /BBox [-1000 -1000 1000 1000] /Matrix [.333 0 0 .333 .1 .3] /Resources"
    " << /Pattern << /T 6 0 R >> >>",
    "/Pattern cs /T scn 300 299.4 m 600.3 299.4 l 600.3 434.5 l 1170.9 434.5 l 1170.9 449.5 l"
    " 600.3 449.5 l 600.3 599.7 l 300 599.7 l h f");

// The word of the pattern T, object 5, shows only under the marker through the form X; the page is also filled with
// the pattern Q, object 7, at `matrix`, whose cell paints with T in a band across the word's rows.
Sample CellOverThePage(const std::string& matrix) {
  return {{"q 1 0 0 1 0.4 0.3 cm /X Do Q q /Pattern cs /Q scn 0 0 260 230 re f Q" + kMarker},
          "/Pattern << /T 5 0 R /Q 7 0 R >> /XObject << /X 6 0 R >>",
          {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 "
                        "/Resources << /Font << /F 4 0 R >> >>",
                        "0 0 1 rg 60 0 10 100 re f 0 g BT /F 10 Tf 5 10 Td (public) Tj ET"),
           StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Resources << /Pattern << /T 5 0 R >> >>",
                        "/Pattern cs /T scn 60 100 110 25 re f"),
           StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 /YStep 230 "
                        "/Matrix [" +
                            matrix + "] /Resources << /Pattern << /T 5 0 R >> >>",
                        "/Pattern cs /T scn 0 0 260 40 re f")}};
}

const PatternPage kPatternPages[] = {
    // A path that paints with a pattern whose matrix turns its cells is written back in the space that it was drawn
    // in: poppler would lay the cells out a fraction of a pixel elsewhere behind a translation.
    {"TurnedCells",
     {{"q " + kTurned + " cm /Pattern cs /T scn 130 110 150 150 re f Q q 0.6 g 20 20 30 30 re f Q"},
      "/Pattern << /T 5 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 /Matrix [" +
                        kTurned + "] " + kOwnFont,
                    "0 0 1 rg 60 0 10 100 re f 0 g" + Text("5 10 Td (public) Tj"))}},
     {20, 50, 20, 50}},
    // A form with a matrix of its own that paints with a pattern clips to its box by its dictionary alone: written
    // again under the inverse of the matrix, the box would clip a rounding away, and poppler lays the cells out from
    // that clip.
    {"InAFormWithAMatrix",
     {{"/A Do q 0.6 g 105 115 70 17 re f Q"},
      "/XObject << /A 5 0 R >>",
      {kFormOfAnLInAPattern, WordsCell(7), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {105, 175, 115, 132}},
    // Its text is written under the CTMs that the content gave, not under the inverse of the matrix.
    {"TextInAFormWithAMatrix",
     {{"/A Do" + kMarker},
      "/XObject << /A 5 0 R >>",
      {StreamObject("/Subtype /Form /BBox [0 0 400 400] /Matrix [.85 .03 -.03 .85 7.25 3.5] /Resources << /Font << /F 4"
                    " 0 R >> /Pattern << /T 6 0 R >> >>",
                    "/Pattern cs /T scn 0 0 50 50 re f 0 g BT /F 10 Tf 14 TL 10 380 Td" + kFormLines + "ET"),
       StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>",
                    "1 0 0 rg 0 0 5 5 re f")}},
     kArea,
     3},
    // poppler lays out the cells by the box of what paints with them on the page: a piece of a dashed stroke, and a
    // fill whose corner the area takes under a turned form, meet as many cells as the whole did.
    {"PieceOfADashedStroke",
     {{"/Pattern CS /T SCN 3 w [1 1] 0 d 0 124 m 400 124 l 400 300 l S q 0.6 g 105 115 70 17 re f Q"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {kWordsCell, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {105, 175, 115, 132}},
    {"CornerOfAFillInATurnedForm",
     {{"q .9 .1 -.1 .9 20 10 cm /A Do Q q 0.6 g 95 110 90 40 re f Q"},
      "/XObject << /A 5 0 R >>",
      {kFormOfAnLInAPattern, WordsCell(7, "/Matrix [.8 .1 .2 .9 3.3 1.7] "),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {95, 185, 110, 150}},
    // The fill cut around the area walks along its edges where the whole did not reach, and is clipped to the whole.
    {"FillLedAroundTheArea",
     {{"/Pattern cs /T scn /Pattern CS /T SCN 3 w 115 15 m 250 15 l 115.5 103 l 115 198 l h B"
       " q 0.6 g 91 93 49 20 re f Q"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 "
                    "/Matrix [.939693 .34202 -.34202 .939693 7 3] /Resources << /Font << /H 6 0 R >> >>",
                    "0 0 1 rg BT /H 6 Tf 10 20 Td (SECRETWORD) Tj 0 50 Td (PUBLICWORD) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {91, 140, 93, 113}},
    // The fill led around the area walks beyond the whole's box, where a pixel beyond it meets other cells: it is
    // clipped only as far out as meeting the same cells takes.
    {"FillLedAroundTheAreaWhereAPixelBeyondMeetsOtherCells",
     {{"/Pattern cs /T scn 112.778 115.551 m 156.31 63.283 l 248.159 124.647 l 166.345 167.644 l h f" + kMarker},
      "/Pattern << /T 5 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 7.5 5.625] /XStep 7.5 /YStep 5.625 "
                    "/Resources << >>",
                    "1 0 0 RG 0.3 w 0 0 m 7.5 5.625 l S")}},
     kArea},
    // The pieces of a stroke in sheared cells end short of the area, where a line beyond them would reach past the
    // whole: a point under the area takes poppler's box to as many cells.
    {"RoundCappedDashesInShearedCells",
     {{"/Pattern CS /T SCN 5 w 1 J 1 j [6 4] 0 d 168 96 m 243 325 l 277.5 68.5 l S q 0.6 g 239 62 77 13 re f Q"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {ShearedWordsCell("37"), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {239, 316, 62, 75}},
    {"SolidStrokeInShearedCells",
     {{"q 1 0 0 1 0.3 0.7 cm /Pattern CS /T SCN 4 w 134 112 m 166 233 l 59 265 l S Q q 0.6 g 42 237 34 56 re f Q"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {ShearedWordsCell("53.3"), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     {42, 76, 237, 293}},
    // The area cuts the end off a fill at the area's edge, where the piece's box meets fewer turned cells: the point
    // that takes poppler's box as far out again lies under the area beyond the piece's side, within the whole's.
    {"EndOfAFillCutOffAtTheAreasEdge",
     {{"/Pattern cs /T scn 158.36 127.66 m 223.889 77.01 l 251.006 33.325 l h f" + kMarker},
      "/Pattern << /T 5 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 6 6] /XStep 6 /YStep 6 "
                    "/Matrix [1.126 0.65 -0.65 1.126 3.806 1.287] /Resources << >>",
                    "1 0 0 RG 0.3 w 0 0 m 6 6 l S")}},
     kArea},
    // Text that fills in the pattern beside the area shows the cell's strips that lie beyond the edge of a glyph's box
    // within its pixel: poppler smooths the clip and the strips apart.
    {"CellWithinAPixelOfAGlyph",
     {{"/Pattern cs /T scn 105 105 50 20 re f 270 105 30 20 re f 270 205 30 20 re f" + kMarker +
       "BT /H 10 Tf 20 280 Td (KEEPME) Tj ET"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100",
                    "0 0 1 rg 20.1 0 0.2 100 re f 20.4 0 0.2 100 re f 0 0 0.1 100 re f"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     kArea},
    // poppler moves the edges of a cell's strip to the nearest pixel's edges and widens it to a pixel: strips within
    // half a pixel of the pixels of a glyph's box, beside it and above it, fill pixels of the glyph.
    {"CellWithinHalfAPixelOfAGlyphsPixels",
     {{"/Pattern cs /T scn 105 105 50 20 re f 270 105 30 20 re f 270 205 30 20 re f" + kMarker +
       "BT /H 10 Tf 20 280 Td (KEEPME) Tj ET"},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100",
                    "0 0 1 rg 33.6 0 0.03 100 re f 0 88.3 100 0.03 re f"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     kArea},
    // poppler lays the cell out by the identity for a matrix of seven numbers, and mutool by the first six: so poppler
    // shows the word in the area and by the copy at the origin beside it, and mutool at neither place.
    {"CellOfAMatrixOfSevenNumbers",
     {{"/Pattern cs /T scn 105 105 50 20 re f 5 5 50 20 re f" + kMarker},
      "/Pattern << /T 5 0 R >>",
      {WordCell("public", "/PaintType 1 /Matrix [1 0 0 1 0 50 0]")}},
     kArea},
    // poppler paints text that fills in a pattern through the clip of its glyphs and then lets the clip go, so what
    // the next fill shows of the cell all over the page stays.
    {"AfterTextThatClipsInAPattern",
     {{"/Pattern cs /T scn BT 6 Tr /H 40 Tf 110 120 Td (II) Tj ET 0 0 400 400 re f" + kMarker},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {kWordsCell, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     kArea},
    // Such text under the area goes whole, and a space shown in its place lets the clip go again.
    {"AfterTextThatClipsInAPatternCutWhole",
     {{"/Pattern cs /T scn BT 6 Tr /H 20 Tf 110 108 Td (II) Tj ET 0 0 400 400 re f" + kMarker},
      "/Pattern << /T 5 0 R >> /Font << /H 6 0 R >>",
      {kWordsCell, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
     kArea},
    // The cell over the page shows the word of the pattern beside the marker however viewers lay the pattern out in
    // it, and keeps it, though the form's copy loses it. It used to refuse the page, as a word that it may show.
    {"WordThatACellShowsBesideAndAFormOnlyUnderTheMarker", CellOverThePage("1 0 0 1 7 3"), kArea},
    {"WordThatACellAtHalfScaleShowsBeside", CellOverThePage(".5 0 0 .5 7 3"), kArea},
    {"WordThatATurnedCellShowsBeside", CellOverThePage(".866025 .5 -.5 .866025 7 3"), kArea},
};

class PatternDrawnAsBefore : public testing::TestWithParam<PatternPage> {};

TEST_P(PatternDrawnAsBefore, BesideTheMarkerByPoppler) {
  Sample sample = GetParam().sample;
  sample.page_entries = "/MediaBox [0 0 400 400]";
  const Redacted result(sample.Build());
  ASSERT_TRUE(result.ok());
  const std::vector<test::Picture> before = test::RenderWithPoppler(result.Input(), 72);
  const std::vector<test::Picture> after = test::RenderWithPoppler(result.Output(), 72);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(CountChangesOutside(before[0], after[0], GetParam().marker, GetParam().margin, 40), 0u);
}

INSTANTIATE_TEST_SUITE_P(Redaction, PatternDrawnAsBefore, testing::ValuesIn(kPatternPages),
                         [](const auto& row) { return row.param.name; });

}  // namespace
