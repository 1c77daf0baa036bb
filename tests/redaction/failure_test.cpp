#include <gmock/gmock.h>

#include "content/startup/pdf_library.h"
#include "document/filters/stream_decoding.h"
#include "redaction/redact_file.h"
#include "tests/redaction/redacted.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/picture.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using testing::ElementsAre;

const std::string kSecretPage = "BT /F 10 Tf 105 110 Td (secret) Tj ET" + kMarker;
constexpr const char* kOtherOperands =
    "an operator of a marked page has other operands than it takes, which viewers read otherwise (page 1)";
constexpr const char* kClipsGatheredOtherwise =
    "a marked page draws a form, path, image or shading inside a text block that clips, whose clip each viewer "
    "gathers otherwise ";
// poppler skips a ' or " in a font that the page lacks, or before any font, and shows the text after it on the line
// before: a marker near where either viewer shows any text of that block, here at the place given.
std::string OtherLinesAt(const std::string& place) {
  return "a marker is near text of a block in which a ' or \" in a font that the page lacks moves later text to other "
         "lines in one viewer (page 1, at " +
         place + ")";
}

// Each viewer shows text in a font that cannot be loaded in a font of its own, and what follows it in its block by
// other widths than the layout.
std::string UnusableFontAt(const std::string& place) {
  return "a marker is near text of a block that shows text in a font that cannot be loaded, which each viewer shows in "
         "a font of its own (" +
         place + ")";
}

// poppler shows text after a path in its block at the path's current point, and mutool after the text before it: a
// marker near where either viewer shows any text of that block.
std::string AtPathPointNear(const std::string& where) {
  return "a marker is near text of a block in which a path moves later text to its current point in one viewer (page "
         "1, " +
         where + ")";
}

// mutool goes on after a form drawn in a text block by the text matrix that the form left, and poppler by the block's.
// A marked page that draws the form X, of a box of a point, whose content is `form`.
std::string WithDotForm(const std::string& content, const std::string& form) {
  return Sample{{content + kMarker}, "/XObject << /X 5 0 R >>", {StreamObject("/Subtype /Form /BBox [0 0 1 1]", form)}}
      .Build();
}

std::string AtFormPlaceNear(const std::string& where) {
  return "a marker is near text of a block in which a form moves later text in one viewer (page 1, " + where + ")";
}

std::string WithXObject(const std::string& object) {
  return Sample{{"q 200 0 0 200 0 0 cm /X Do Q" + kMarker}, "/XObject << /X 5 0 R >>", {object}}.Build();
}

// Images of `size` pixels square, each with a soft mask of `mask_size`, that a few bytes of data claim.
std::string HugeImages(int count, int size, int mask_size) {
  const auto image = [](int side, const std::string& entries) {
    const std::string width = std::to_string(side);
    return StreamObject(
        "/Subtype /Image /BitsPerComponent 8 /ColorSpace /DeviceGray /Width " + width + " /Height " + width + entries,
        std::string(100, 'x'));
  };
  std::string content, names;
  std::vector<std::string> objects;
  for (int i = 0; i < count; ++i) {
    const std::string name = "/X" + std::to_string(i), number = std::to_string(objects.size() + 5);
    content += "q 200 0 0 200 " + std::to_string(i) + " 0 cm " + name + " Do Q ";
    names += name + " " + number + " 0 R ";
    objects.push_back(image(size, " /SMask " + std::to_string(objects.size() + 6) + " 0 R"));
    objects.push_back(image(mask_size, ""));
  }
  return Sample{{content + kMarker}, "/XObject << " + names + ">>", objects}.Build();
}

std::string NestedForms(int depth) {
  std::vector<std::string> objects = OnePageObjects("/X Do" + kMarker, "/Resources << /XObject << /X 5 0 R >> >>");
  for (int i = 1; i <= depth; ++i) {
    const std::string next = std::to_string(objects.size() + 2);
    objects.push_back(
        StreamObject("/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /X " + next + " 0 R >> >>",
                     i < depth ? "/X Do" : "110 110 5 5 re f"));
  }
  return BuildPdf(objects);
}

// A number within PDF's range, written out in digits, whose square overflows a float.
const std::string kHuge = "1" + std::string(30, '0');

// Content of a form that the page scales by kHuge, and that scales its own content by kHuge too.
std::string InHugeForm(const std::string& content) {
  return Sample{{"q " + kHuge + " 0 0 " + kHuge + " 0 0 cm /X Do Q" + kMarker},
                "/XObject << /X 5 0 R >>",
                {StreamObject("/Subtype /Form /BBox [0 0 200 200] /Matrix [" + kHuge + ".0 0 0 " + kHuge +
                                  ".0 0 0] /Resources << /Font << /F 4 0 R >> /XObject << /I 6 0 R >> >>",
                              content),
                 StreamObject("/Subtype /Image /Width 20 /Height 20 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                              std::string(400, 's'))}}
      .Build();
}

// A number within PDF's range, written out in digits, whose square underflows a float.
const std::string kTiny = "0." + std::string(29, '0') + "1";

std::string Digits(const std::string& leading, int zeros) {
  return leading + std::string(zeros, '0');
}

// Content of a form that the page scales by kHuge and that scales itself by kTiny twice, as does the form /Y in it,
// which scales `in_y` by kHuge once more. What is drawn is of ordinary size, but the form's own space is not.
std::string UnderTinyProduct(const std::string& content, const std::string& in_y = "") {
  const std::string tiny = kTiny + " 0 0 " + kTiny + " 0 0 cm ";
  const std::string resources = "/Resources << /Font << /F 4 0 R >> /XObject << /Y 6 0 R /I 7 0 R >> >>";
  return Sample{
      {"q " + kHuge + " 0 0 " + kHuge + " 0 0 cm /X Do Q" + kMarker},
      "/XObject << /X 5 0 R >>",
      {StreamObject("/Subtype /Form /BBox [0 0 200 200] " + resources, tiny + tiny + content),
       StreamObject("/Subtype /Form /BBox [0 0 200 200] /Matrix [" + kHuge + " 0 0 " + kHuge + " 0 0] " + resources,
                    in_y),
       StreamObject("/Subtype /Image /Width 20 /Height 20 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                    std::string(400, 's'))}}
      .Build();
}

// Forms whose matrices are ordinary one by one, and whose product is ordinary, but not on the way to the last one.
std::string ThroughTinyForms() {
  const std::string tiny = kTiny + " 0 0 " + kTiny + " 0 0 cm ";
  const std::string huge = kHuge + " 0 0 " + kHuge + " 0 0";
  const std::string form = "/Subtype /Form /BBox [0 0 200 200] /Resources << /Font << /F 4 0 R >> ";
  return Sample{{"q " + tiny + "/X Do Q" + kMarker},
                "/XObject << /X 5 0 R >>",
                {StreamObject(form + "/XObject << /Y 6 0 R >> >>", tiny + "/Y Do"),
                 StreamObject(form + "/XObject << /Z 7 0 R >> >>", huge + " cm /Z Do"),
                 StreamObject(form + ">> /Matrix [" + huge + "]", "BT /F 10 Tf 52 110 Td (before secret after) Tj ET")}}
      .Build();
}

// A form that undoes the page's kHuge by its Matrix, filled with a pattern whose Matrix scales by kTiny again and whose
// cell scales its text by kHuge: ordinary on the page, but the pattern's matrix in the form underflows.
std::string PatternThroughTinyMatrices() {
  const std::string huge = kHuge + " 0 0 " + kHuge + " 0 0";
  const std::string tiny = kTiny + " 0 0 " + kTiny + " 0 0";
  const std::string cell = Digits("3", 32);
  return Sample{
      {"q " + huge + " cm /X Do Q" + kMarker},
      "/XObject << /X 5 0 R >>",
      {StreamObject(
           "/Subtype /Form /BBox [0 0 260 230] /Matrix [" + tiny + "] /Resources << /Pattern << /T 6 0 R >> >>",
           "/Pattern cs /T scn 0 0 260 230 re f"),
       StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + cell + " " + cell + "] /XStep " + cell +
                        " /YStep " + cell + " /Matrix [" + tiny + "] /Resources << /Font << /F 4 0 R >> >>",
                    huge + " cm BT /F 10 Tf 52 110 Td (before secret after) Tj ET")}}
      .Build();
}

// Secrets under a marker that are met through numbers that overflow, or that underflow between large ones.
std::vector<std::pair<const char*, std::string>> OverflowingFiles() {
  const std::string huge_row = "q " + kHuge + " 0 0 1 0 0 cm ";
  const std::string edge = "3" + std::string(38, '0');
  return {
      {"an area beyond the range of numbers",
       Sample{{"BT /F 10 Tf 105 110 Td (secret) Tj ET " + huge_row + huge_row + ".6 g 100 100 60 30 re f Q Q"}}
           .Build()},
      {"a turned area of long coordinates",
       Sample{{"BT /F 10 Tf 105 110 Td (secret) Tj ET .6 g -" + edge + " -1 m " + edge + " 0 l -1 " + edge + " l f"}}
           .Build()},
      {"text in a form whose matrices overflow", InHugeForm("BT /F 10 Tf 105 110 Td (secret) Tj ET")},
      {"a path in a form whose matrices overflow", InHugeForm("110 110 20 10 re f")},
      {"an image in a form whose matrices overflow", InHugeForm("200 0 0 200 0 0 cm /I Do")},
      {"text in a form whose matrix underflows between large ones",
       UnderTinyProduct("/Y Do", "BT /F 10 Tf 52 110 Td (before secret after) Tj ET")},
      {"an image in a form whose matrix underflows between large ones",
       UnderTinyProduct("/Y Do", "200 0 0 200 0 0 cm /I Do")},
      {"text whose matrix underflows before its font size makes it ordinary",
       UnderTinyProduct("BT /F " + Digits("1", 21) + " Tf " + Digits("1", 10) + " 0 0 " + Digits("1", 10) + " 0 0 Tm " +
                        Digits("52", 20) + " " + Digits("110", 20) + " Td (before secret after) Tj ET")},
      {"forms whose product underflows before the last one", ThroughTinyForms()},
      {"a pattern whose matrix underflows in its form", PatternThroughTinyMatrices()},
      {"a path whose matrix underflows before its points make it ordinary",
       UnderTinyProduct(Digits("1", 10) + " 0 0 " + Digits("1", 10) + " 0 0 cm " + Digits("110", 20) + " " +
                        Digits("110", 20) + " " + Digits("20", 20) + " " + Digits("10", 20) + " re f")},
  };
}

// A line that zigzags through thousands of markers, each of which it crosses.
// A stroke zigzagging through `count` markers, on the page or in a form drawn there.
std::string ZigzagThroughMarkers(int count, bool in_form = false) {
  std::string line = "20 20 m";
  for (int i = 0; i < count; ++i)
    line += " " + std::to_string(20 + i * 0.1) + (i % 2 ? " 20" : " 210") + " l";
  line += " S";
  std::string markers = " .6 g";
  for (int i = 0; i < count; ++i)
    markers += " " + std::to_string(20 + i * 0.1) + " 100 1.5 30 re f";
  if (!in_form)
    return Sample{{line + markers}}.Build();
  return Sample{
      {"/X Do" + markers}, "/XObject << /X 5 0 R >>", {StreamObject("/Subtype /Form /BBox [0 0 260 230]", line)}}
      .Build();
}

// Flate data that holds `readable` in a stored block, and then a block of a type that does not exist (RFC 1951, 3.2.3).
std::string DamagedFlate(const std::string& readable, const std::string& beyond = "") {
  const auto size = static_cast<uint16_t>(readable.size());
  const std::string header = {'\x78',
                              '\x01',
                              '\x00',
                              static_cast<char>(size),
                              static_cast<char>(size >> 8),
                              static_cast<char>(~size),
                              static_cast<char>(~size >> 8)};
  return header + readable + "\x07" + beyond;
}

const std::string kTiling = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] ";
const std::string kTilingType = "/PatternType 1 /PaintType 1 /TilingType 1 ";

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i)
    repeated += text;
  return repeated;
}

// A page whose content is the two streams, the one after the other.
std::string Deflated(const std::string& data) {
  InitPdfLibrary();
  return test::AsText(PDF_FlateEncode(test::AsBytes(data))->Span());
}

std::string InTwoStreams(const std::string& first, const std::string& second, const std::string& first_entries = "") {
  std::vector<std::string> objects = OnePageObjects("", "/Resources << /Font << /F 7 0 R >> >>",
                                                    {StreamObject(first_entries, first), StreamObject("", second),
                                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
  objects[2].replace(objects[2].find("/Contents 4 0 R"), 15, "/Contents [5 0 R 6 0 R]");
  return BuildPdf(objects);
}

// Every kind of refusal, with what its reason must say.
// A form that fills with a tiling pattern, as a hatched stencil does, drawn `count` times under the marker: each use
// that is cut parses the cell anew.
std::string HatchedStencils(int count) {
  return Sample{{Repeated("/X Do ", count) + kMarker},
                "/XObject << /X 5 0 R >>",
                {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Resources << /Pattern << /P 6 0 R >> >>",
                              "/Pattern cs /P scn 90 90 80 50 re f"),
                 StreamObject(kTiling + "/XStep 260 /YStep 230", "BT /F 10 Tf 105 110 Td (secret) Tj ET")}}
      .Build();
}

// The word of the pattern T shows only under the marker, through the form X; the page is also filled with the pattern
// Q, object 7, at `scale`, whose cell paints with T in a band.
std::string FarCellAtScale(const std::string& scale) {
  return Sample{{"q 1 0 0 1 0.4 0.3 cm /X Do Q q /Pattern cs /Q scn 0 0 260 230 re f Q" + kMarker},
                "/Pattern << /T 5 0 R /Q 7 0 R >> /XObject << /X 6 0 R >>",
                {StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 100 /YStep 100 /Resources << /Font << /F 4 0 "
                                            "R >> >>",
                              "0 0 1 rg 60 0 10 100 re f 0 g BT /F 10 Tf 5 10 Td (secret) Tj ET"),
                 StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Resources << /Pattern << /T 5 0 R >> >>",
                              "/Pattern cs /T scn 60 100 110 25 re f"),
                 StreamObject(kTiling + "/XStep 260 /YStep 230 /Matrix [" + scale + " 0 0 " + scale +
                                  " 0 0] /Resources << /Pattern << /T 5 0 R >> >>",
                              "/Pattern cs /T scn 0 75 260 25 re f")}}
      .Build();
}

// The page paints with U, whose word shows only under the marker, and far from it with T, whose steps lay out no cell
// and whose cell paints with U through forms nested `depth` deep.
std::string CellPaintingThroughNestedForms(int depth) {
  const std::string font = "/Font << /F " + std::to_string(7 + depth) + " 0 R >>";
  std::vector<std::string> objects = OnePageObjects(
      "/Pattern cs /U scn 105 105 50 20 re f /Pattern cs /T scn 200 180 50 40 re f" + kMarker,
      "/Resources << /Pattern << /T 5 0 R /U 6 0 R >> >>",
      {StreamObject(kTilingType + "/BBox [0 0 400 400] /XStep 0 /YStep 400 /Resources << /XObject << /X 7 0 R >> >>",
                    "/X Do"),
       StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 100 /YStep 100 /Resources << " + font + " >>",
                    "0 0 1 rg 60 0 6 100 re f 0 g BT /F 10 Tf 5 10 Td (secret) Tj ET")});
  for (int i = 1; i <= depth; ++i) {
    const std::string next = std::to_string(objects.size() + 2);
    objects.push_back(StreamObject(
        "/Subtype /Form /BBox [0 0 400 400] /Resources << " +
            (i < depth ? "/XObject << /X " + next + " 0 R >>" : std::string("/Pattern << /U 6 0 R >>")) + " >>",
        i < depth ? "/X Do" : "/Pattern cs /U scn 0 0 400 400 re f"));
  }
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  return BuildPdf(objects);
}

TEST(RedactionFailure, WhatCannotBeRedactedLeavesNoFileThatLooksRedactedAndSaysWhy) {
  const test::ScratchFolder inputs;
  std::vector<std::string> bad_content = OnePageObjects();
  bad_content[3] = StreamObject("/Filter /FlateDecode", DamagedFlate(kSecretPage, " 0 0 m 1 1 l S"));
  // mutool shows this page's marker and poppler reads the content as PNG rows, which hide it.
  std::vector<std::string> parted_predictor = OnePageObjects();
  parted_predictor[3] = StreamObject("/Filter /FlateDecode /DecodeParms << /Predictor 16 >>", Deflated(kSecretPage));
  std::string miscounted = Sample{{"", kSecretPage}}.Build();
  miscounted.replace(miscounted.find("/Count 2"), 8, "/Count 1");
  std::string missing_page = Sample{{kSecretPage}}.Build();
  missing_page.replace(missing_page.find("/Kids [20 0 R ] /Count 1"), 24, "/Kids [20 0 R 99 0 R] /Count 2");
  const std::string image = "/Subtype /Image /Width 20 /Height 20 /BitsPerComponent 8 /ColorSpace /DeviceGray ";
  const std::string inline_image = "q 50 0 0 50 100 100 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x20";
  // JPEG 2000 data of three components whose headers read but whose tiles are cut short.
  std::string colors;
  for (int i = 0; i < 1200; ++i)
    colors += static_cast<char>(i * 37 % 251);
  test::ToolOutput({"opj_compress", "-n", "3", "-i", inputs.Write("colors.raw", colors), "-F", "20,20,3,8,u", "-o",
                    inputs.Path("colors.j2k")});
  const std::string cut_colors = inputs.Read("colors.j2k").substr(0, inputs.Read("colors.j2k").size() * 6 / 10);
  const struct {
    const char* name;
    std::string pdf;
    std::string reason;
  } kCases[] = {
      {"no PDF", "secret", "the file is not a PDF file, or is damaged beyond repair"},
      {"open password",
       test::ToolOutput({"qpdf", "--encrypt", "user", "owner", "256", "--",
                         inputs.Write("clear.pdf", Sample{{kSecretPage}}.Build()), "-"}),
       "the file is encrypted, and cannot be opened without a password or certificate"},
      {"damaged page content", BuildPdf(bad_content),
       "content is damaged and cannot be read to its end (page 1, object 4)"},
      {"an inline image that two content streams split",
       InTwoStreams(kSecretPage + inline_image, "\x30\x40 EI Q" + kMarker),
       "an inline image runs past the end of its content stream (page 1, object 5)"},
      {"a page without a marker that has lost more than its damaged data",
       InTwoStreams(DamagedFlate("0 0 m 1 1 l S"), Repeated("q ", 70000), "/Filter /FlateDecode"),
       "content is damaged and cannot be read to its end (page 1, object 5)"},
      {"content under a predictor that viewers read apart", BuildPdf(parted_predictor),
       "content cannot be read to its end (page 1, object 4)"},
      {"form content", WithXObject(StreamObject("/Subtype /Form /BBox [0 0 1 1] /Filter /Unknown", "secret")),
       "content is encoded by a filter that cannot be decoded (page 1, object 5)"},
      {"a font without descendants",
       Sample{{kSecretPage}, "/Font << /F << /Subtype /Type0 /Encoding /Identity-H >> >>"}.Build(),
       UnusableFontAt("page 1, at 105 110")},
      {"a font whose descendant is null",
       Sample{{kSecretPage},
              "/Font << /F 5 0 R >>",
              {"<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [null] >>"}}
           .Build(),
       UnusableFontAt("page 1, object 5, at 105 110")},
      {"a font whose descendant is a Type 1 font, on the line of text beside the marker",
       Sample{{"BT /U 10 Tf 20 110 Td (abc) Tj /F 10 Tf [-3000 (more)] TJ ET" + kMarker},
              "/Font << /F 4 0 R /U 5 0 R >>",
              {"<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [<< /Type /Font "
               "/Subtype /Type1 /BaseFont /Courier >>] >>"}}
           .Build(),
       UnusableFontAt("page 1, object 5, at 66 110")},
      {"a font whose CMap is a stream of no CMap, in a form",
       Sample{{"/X Do" + kMarker},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [0 0 260 230] /Resources << /Font << /U 6 0 R >> >>",
                            "BT /U 10 Tf 100 140 Td (abc) Tj ET"),
               "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding 7 0 R /DescendantFonts [<< /Type /Font /Subtype "
               "/CIDFontType2 /BaseFont /F /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
               ">>] >>",
               StreamObject("", "hello")}}
           .Build(),
       UnusableFontAt("page 1, object 6, at 100 140")},
      {"text after a ' in a font that the resources lack",
       Sample{{"BT /F 10 Tf 14 TL 60 124 Td (ab) Tj /Missing 10 Tf (cd) ' /F 10 Tf (secret) Tj ET" + kMarker}}.Build(),
       OtherLinesAt("69 110")},
      {"text after a ' before any font",
       Sample{{"BT 14 TL 60 124 Td (ab) ' /F 10 Tf (secret) Tj ET" + kMarker}}.Build(), OtherLinesAt("60 110")},
      {"text after a ' before any font, where poppler shows it under the marker and mutool far below",
       Sample{{"BT 60 TL 100 115 Td /Missing 10 Tf () ' /F 10 Tf (secret) Tj ET" + kMarker}}.Build(),
       OtherLinesAt("100 115")},
      {"such text in a pattern cell",
       Sample{{"/Pattern cs /P scn 0 0 260 230 re f" + kMarker},
              "/Pattern << /P 5 0 R >>",
              {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 /YStep 230 "
                            "/Resources << /Font << /F 4 0 R >> >>",
                            "BT 14 TL 110 124 Td (ab) ' /F 10 Tf (secret) Tj ET")}}
           .Build(),
       "a tiling pattern near a marker holds text that a ' or \" in a font that the page lacks moves to other lines in "
       "one viewer (page 1, object 5)"},
      {"vertical text whose spacing poppler does not take from a \" in a font that the resources lack",
       Sample{
           {"BT /Missing 10 Tf 20 200 Td 0.5 0.5 (ab) \" ET BT /V 10 Tf 120 125 Td <00410042> Tj ET" + kMarker},
           "/Font << /F 4 0 R /V 5 0 R >>",
           {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /Identity-V /DescendantFonts [<< /Type /Font "
            "/Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
            "/Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 32 >> >>] >>"}}
           .Build(),
       "a marker is near vertical text whose spacing one viewer takes from a \" in a font that the page lacks, and the "
       "other not (page 1, at 120 125)"},
      {"vertical text after a string that poppler cuts into other codes",
       Sample{{"BT /V 10 Tf 30 200 Td <0041E0000042> Tj <00430044> Tj ET" + kMarker},
              "/Font << /F 4 0 R /V 5 0 R >>",
              {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /UniJIS-UCS2-V /DescendantFonts [<< /Type "
               "/Font /Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
               "/Supplement 2 >> /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 >> >>] >>"}}
           .Build(),
       "a page with markers holds vertical text after a string on its line that poppler cuts into other codes than "
       "mutool, which the two viewers place apart by as much as their advances differ (page 1, at 30 170)"},
      {"vertical text that poppler cuts into other codes",
       Sample{{"BT /V 10 Tf 30 200 Td <00410042E000004300440045> Tj ET" + kMarker},
              "/Font << /F 4 0 R /V 5 0 R >>",
              {"<< /Type /Font /Subtype /Type0 /BaseFont /Absent /Encoding /UniJIS-UCS2-V /DescendantFonts [<< /Type "
               "/Font /Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
               "/Supplement 2 >> /FontDescriptor << /Type /FontDescriptor /FontName /Absent /Flags 4 >> >>] >>"}}
           .Build(),
       "a page with markers holds vertical text that poppler cuts into other codes than mutool, and places along its "
       "line by their advances, which are not followed (page 1, at 30 200)"},
      {"text before such a ' in its block",
       Sample{{"BT /F 10 Tf 60 TL 100 115 Td (secret) Tj /Missing 10 Tf () ' /F 10 Tf (far) Tj ET" + kMarker}}.Build(),
       OtherLinesAt("100 115")},
      {"text after a path in its block, under the marker in both viewers",
       Sample{{"BT /F 10 Tf 60 124 Td (ab) Tj 105 110 m 120 110 l S (secret) Tj ET" + kMarker}}.Build(),
       AtPathPointNear("at 72 124")},
      {"text after such a path, under the marker only where poppler shows it",
       Sample{{"BT /F 10 Tf 20 200 Td (ab) Tj 105 110 m 120 110 l S (secret) Tj ET" + kMarker}}.Build(),
       AtPathPointNear("at 120 110")},
      {"text before such a path in its block",
       Sample{{"BT /F 10 Tf 105 110 Td (secret) Tj 20 200 m 30 200 l S (far) Tj ET" + kMarker}}.Build(),
       AtPathPointNear("at 105 110")},
      {"clipping text after such a path in a form",
       WithXObject(StreamObject("/Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /F 4 0 R >> >>",
                                "BT /F 0.05 Tf 0.1 0.9 Td 0.5 0.55 m 0.6 0.55 l S 7 Tr (secret) Tj ET")),
       AtPathPointNear("object 5, at 120 110")},
      {"such text in a pattern cell",
       Sample{{"/Pattern cs /P scn 0 0 260 230 re f" + kMarker},
              "/Pattern << /P 5 0 R >>",
              {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 /YStep 230 "
                            "/Resources << /Font << /F 4 0 R >> >>",
                            "BT /F 10 Tf 20 200 Td 105 110 m 120 110 l S (secret) Tj ET")}}
           .Build(),
       "text of a marked page follows a path in its text block, so viewers show it in different places (page 1)"},
      // mutool goes on by the text matrix that a form drawn in the block left, poppler by the block's own.
      {"text after a form in its block that moved the text, under the marker where poppler shows it",
       WithDotForm("BT /F 10 Tf 60 124 Td (ab) Tj /X Do (secret) Tj ET", "BT 40 -10 Td ET"),
       AtFormPlaceNear("at 72 124")},
      {"text after such a form, under the marker only where mutool shows it",
       WithDotForm("BT /F 10 Tf 20 200 Td (ab) Tj /X Do (secret) Tj ET", "BT 105 110 Td ET"),
       AtFormPlaceNear("at 105 110")},
      {"text before such a form in its block",
       WithDotForm("BT /F 10 Tf 105 110 Td (secret) Tj /X Do (far) Tj ET", "BT 20 200 Td ET"),
       AtFormPlaceNear("at 105 110")},
      // Text that a form shows before a BT of its own stands where the block left the text in mutool, at the box's
      // corner in poppler: written again, it would stand in a block of its own.
      {"a form cut at the marker that shows text from its block's place",
       Sample{{"BT /F 10 Tf 20 200 Td (ab) Tj /X Do (cd) Tj ET" + kMarker},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [-500 -500 500 500]", "(ef) Tj 110 110 20 10 re f")}}
           .Build(),
       "a form cut at a marker shows text from the place of the text block that draws it, which one viewer draws there "
       "and the other at the corner of the form's box (page 1, at 32 200)"},
      // mutool draws the text gathered in a block since the last cm or Q within a form drawn there, here under the
      // marker, and poppler where it was shown.
      {"text before a form in its block that one viewer draws under the form's matrix",
       Sample{{"BT /F 10 Tf 5 10 Td (secret) Tj /X Do ET" + kMarker},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Matrix [1 0 0 1 100 100]", "0 0 1 1 re f")}}
           .Build(),
       "a marker is near text of a block that one viewer draws under the matrix of a form drawn after it (page 1, at 5 "
       "10)"},
      {"such text in a form, said where on the page",
       Sample{{"/Y Do" + kMarker},
              "/XObject << /Y 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Matrix [1 0 0 1 100 100] "
                            "/Resources << /Font << /F 4 0 R >> /XObject << /X 6 0 R >> >>",
                            "BT /F 10 Tf 5 10 Td (secret) Tj /X Do ET"),
               StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Matrix [2 0 0 2 0 0]", "0 0 1 1 re f")}}
           .Build(),
       "a marker is near text of a block that one viewer draws under the matrix of a form drawn after it (page 1, "
       "object "
       "5, at 105 110)"},
      // Far from the marker, but a Q parts it from text before it, which the writer would join to it.
      {"such text after a Q that parts it from text before it in its block",
       Sample{{"BT /F 10 Tf 5 200 Td q (ab) Tj Q (far) Tj /X Do ET" + kSecretPage},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [-500 -500 500 500] /Matrix [1 0 0 1 1 1]", "0 0 1 1 re f")}}
           .Build(),
       "a marker is near text of a block that one viewer draws under the matrix of a form drawn after it (page 1, at "
       "17 "
       "200)"},
      // A form that leaves mutool a text matrix of another scale or turn: poppler shows the text by the block's.
      {"text after a form that left a text matrix of another scale, under the marker where poppler shows it",
       WithDotForm("BT /F 10 Tf 60 124 Td (ab) Tj /X Do (secret) Tj ET", "BT 2 0 0 2 20 200 Tm ET"),
       AtFormPlaceNear("at 72 124")},
      {"text after a form that left a turned text matrix, under the marker only where mutool shows it",
       WithDotForm("BT /F 10 Tf 20 200 Td (ab) Tj /X Do (secret) Tj ET", "0 1 -1 0 130 100 Tm"),
       AtFormPlaceNear("at 130 100")},
      {"clipping text after a form that left a text matrix of another scale",
       Sample{{"BT 7 Tr /F 10 Tf 60 124 Td (ab) Tj /X Do (far) Tj ET" + kSecretPage},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [0 0 1 1]", "BT 2 0 0 2 20 200 Tm ET")}}
           .Build(),
       "text of a marked page that clips follows a form drawn in its text block that turns or scales the text, so "
       "viewers gather its clip in different text spaces (page 1, at 20 200)"},
      {"text after a form in a pattern cell",
       Sample{{"/Pattern cs /P scn 0 0 260 230 re f" + kMarker},
              "/Pattern << /P 5 0 R >>",
              {StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 260 230] /XStep 260 /YStep 230 "
                            "/Resources << /Font << /F 4 0 R >> /XObject << /X 6 0 R >> >>",
                            "BT /F 10 Tf 20 200 Td /X Do (secret) Tj ET"),
               StreamObject("/Subtype /Form /BBox [0 0 1 1]", "BT 105 110 Td ET")}}
           .Build(),
       "text of a marked page follows a form drawn in its text block, so viewers show it in different places (page 1)"},
      // mutool takes such a word whole, and poppler splits it: a clip read from one would change in the other.
      {"a word that begins like a number among the operands of a clip",
       Sample{{"q 20-5 10 200 200 re W n 0 0 1 rg 0 0 50 50 re f Q " + kSecretPage}}.Build(), kOtherOperands},
      // mutool clips what is drawn in a text block by the text that clips before it, and gathers the block's clip
      // anew after it; poppler draws it unclipped and gathers on.
      {"a form drawn after clipping text in its block",
       Sample{{"BT 7 Tr /F 10 Tf 20 200 Td (ab) Tj /X Do (cd) Tj ET 0 0 1 rg 0 0 300 300 re f" + kSecretPage},
              "/XObject << /X 5 0 R >>",
              {StreamObject("/Subtype /Form /BBox [0 0 300 300]", "0 1 0 rg 0 0 50 50 re f")}}
           .Build(),
       std::string(kClipsGatheredOtherwise) + "(page 1, at 32 200)"},
      {"a path painted after clipping text in its block",
       Sample{{"BT 5 Tr /F 10 Tf 20 200 Td (ab) Tj 0 0 50 50 re f ET 0 0 1 rg 0 0 300 300 re f" + kSecretPage}}.Build(),
       std::string(kClipsGatheredOtherwise) + "(page 1, at 32 200)"},
      {"a word that begins like a number in an array",
       Sample{{"BT /F 10 Tf 20 20 Td [(ab) 20-5 (cd)] TJ ET" + kSecretPage}}.Build(),
       "a word of a marked page begins like a number and is none, which viewers read otherwise (page 1)"},
      // poppler runs no operator inside an array and goes on after it; in a text block mutool drops it and shows the
      // text in it after the operator, which poppler shows after the array.
      {"an operator inside an array", Sample{{"BT /F 10 Tf 20 20 Td [(ab) Tj (cd) Tj] TJ ET" + kSecretPage}}.Build(),
       "an operator of a marked page stands inside an array, which viewers read otherwise (page 1)"},
      // mutool takes the first numbers of an operator that has more or other operands than it takes, and poppler the
      // last operands or none: written again, the page would change in one.
      {"more operands than an operator takes",
       Sample{{"q 1 0 0 1 20 20 2 0 0 2 0 0 cm 0 0 50 50 re f Q" + kSecretPage}}.Build(), kOtherOperands},
      {"an operand of another type", Sample{{"q 1 0 0 1 20 /X cm 0 0 50 50 re f Q" + kSecretPage}}.Build(),
       kOtherOperands},
      {"more operands of a text operator", Sample{{"BT /F 10 Tf 10 20 30 60 Td (ab) Tj ET" + kSecretPage}}.Build(),
       kOtherOperands},
      {"two names of a form", Sample{{"q /X /Y Do Q" + kSecretPage}}.Build(), kOtherOperands},
      {"more operands of a clipping path", Sample{{"q 0 0 90 90 0 0 260 230 re W n Q" + kSecretPage}}.Build(),
       kOtherOperands},
      {"more operands in a form under a marker",
       WithXObject(StreamObject("/Subtype /Form /BBox [0 0 1 1]", "0 0 .5 .5 .5 .5 re W n 0 0 1 1 re f")),
       "an operator of a marked page has other operands than it takes, which viewers read otherwise (page 1, object "
       "5)"},
      {"a page beyond the count", miscounted, "a page is hidden by a wrong page count (object 22)"},
      {"a page that is missing", missing_page, "a page cannot be found in the page tree (page 2)"},
      {"deep forms", NestedForms(50), "forms or patterns are nested more than 45 deep (page 1, object 50)"},
      {"too much to cut", ZigzagThroughMarkers(20000),
       "a page has too much content under too many markers to be cut in reasonable time, about a minute (page 1)"},
      {"too much to cut in a form", ZigzagThroughMarkers(20000, true),
       "a page has too much content under too many markers to be cut in reasonable time, about a minute (page 1, "
       "object 5)"},
      {"a pattern whose steps lay out no cell",
       Sample{{"/Pattern cs /P scn 90 90 80 50 re f" + kMarker},
              "/Pattern << /P 5 0 R >>",
              {StreamObject(kTiling + "/XStep 0 /YStep 230", "BT /F 10 Tf 105 110 Td (secret) Tj ET")}}
           .Build(),
       "a tiling pattern near a marker has steps or a matrix that lay out no cell (page 1, object 5)"},
      {"more pattern cells than may be cut", HatchedStencils(65537),
       "a marked page has more than 65536 pattern cells to cut (page 1, object 6)"},
      // Cells every 20 points of a 100-point square, each painting with cells every 10, and those with a word: the
      // innermost are seen through each copy of the two around them.
      {"a cell seen through too many copies",
       Sample{{"/Pattern cs /T scn 100 100 150 150 re f" + kMarker},
              "/Pattern << /T 5 0 R >>",
              {StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 20 /YStep 20 /Resources << /Pattern << /U 6 0 R "
                                          ">> >>",
                            "/Pattern cs /U scn 0 0 100 100 re f"),
               StreamObject(kTilingType + "/BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << /Pattern << /V 7 0 R >> "
                                          ">>",
                            "/Pattern cs /V scn 0 0 10 10 re f"),
               StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 100 /YStep 100 /Resources << /Font << /F 4 0 R "
                                          ">> >>",
                            "0 0 1 rg 0 0 100 100 re f 0 g BT /F 10 Tf 1 1 Td (secret) Tj ET")}}
           .Build(),
       "a pattern cell near a marker is seen through more than 4096 copies of the cells around it (page 1, object 6)"},
      // The form's copy of the cell lacks the word, which it shows only under the marker; so would the pattern, but for
      // the cell of another pattern, laid over the page at half scale or less, that paints with it in a band between
      // the rows of the word. Judged by boxes at every copy of that cell and every layout of the pattern in it, the
      // word may show beside the marker, though no viewer draws it there; it used to stay in that cell, and in the
      // file.
      {"a cell at half scale that may show a word of a pattern that shows only under a marker", FarCellAtScale("0.5"),
       "a tiling pattern's cell paints with a pattern whose cell holds what shows only under a marker, and may show it "
       "beside (page 1, object 7)"},
      {"one at a quarter", FarCellAtScale("0.25"),
       "a tiling pattern's cell paints with a pattern whose cell holds what shows only under a marker, and may show it "
       "beside (page 1, object 7)"},
      // The cell that cannot be read to its end used to keep U, and its word, in the file.
      {"a cell that paints with a cut pattern and cannot be read to its end", CellPaintingThroughNestedForms(50),
       "forms or patterns are nested more than 45 deep (page 1, object 51)"},
      // The inner cell paints with a shading pattern whose ExtGState's soft mask holds a word.
      {"a shading's soft mask in a nested cell",
       Sample{
           {"/Pattern cs /T scn 105 105 50 20 re f 270 105 30 20 re f 270 205 30 20 re f" + kMarker},
           "/Pattern << /T 5 0 R >>",
           {StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 100 /YStep 100 /Resources << /Pattern << /U 6 0 R "
                                       ">> >>",
                         "/Pattern cs /U scn 0 0 100 100 re f"),
            StreamObject(kTilingType + "/BBox [0 0 100 100] /XStep 100 /YStep 100 /Resources << /Pattern << /S << "
                                       "/PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords "
                                       "[0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 "
                                       "1] /N 1 >> >> /ExtGState << /SMask << /S /Luminosity /G 7 0 R >> >> >> >> "
                                       ">>",
                         "/Pattern cs /S scn 0 0 100 100 re f"),
            StreamObject("/Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> /Resources << /Font "
                         "<< /F 4 0 R >> >>",
                         "1 g 0 0 100 100 re f 0 g BT /F 10 Tf 5 10 Td (secret) Tj ET")}}
           .Build(),
       "a shading pattern's soft mask in a pattern cell nested in another near a marker cannot be placed (page 1, "
       "object 6)"},
      {"image", WithXObject(StreamObject(image + "/Filter /DCTDecode", "secret")),
       "an image under a marker cannot be decoded (page 1, object 5)"},
      {"mask",
       Sample{{"q 200 0 0 200 0 0 cm /X Do Q" + kMarker},
              "/XObject << /X 5 0 R >>",
              {StreamObject(image + "/SMask 6 0 R", std::string(400, 'x')),
               StreamObject(image + "/Filter /DCTDecode", "secret")}}
           .Build(),
       "an image under a marker cannot be decoded (page 1, object 5)"},
      {"a soft mask of colours cut short",
       Sample{{"q 200 0 0 200 0 0 cm /X Do Q" + kMarker},
              "/XObject << /X 5 0 R >>",
              {StreamObject(image + "/SMask 6 0 R", std::string(400, 'x')),
               StreamObject("/Subtype /Image /Width 20 /Height 20 /Filter /JPXDecode", cut_colors)}}
           .Build(),
       "the data of an image under a marker is damaged or cut short, so rows of it cannot be read (page 1, object 5)"},
      // Beyond the memory budget, or lacking the rows that the data would have to hold.
      {"a mask far larger than its image", HugeImages(1, 10, 12000),
       "the data of an image under a marker is damaged or cut short, so rows of it cannot be read (page 1, object 5)"},
      {"an image and mask of 18000 and 32000 pixels", HugeImages(1, 18000, 32000),
       "an image under a marker has far more pixels than the page shows of it (page 1, object 5)"},
      {"two such images", HugeImages(2, 18000, 32000),
       "an image under a marker has far more pixels than the page shows of it (page 1, object 7)"},
  };
  std::vector<std::tuple<const char*, std::string, std::string>> cases;
  for (const auto& [name, pdf, reason] : kCases)
    cases.emplace_back(name, pdf, reason);
  for (const auto& [name, pdf] : OverflowingFiles())
    cases.emplace_back(name, pdf, "a marker or the content of its page has coordinates too large to compute with (");
  for (const auto& [name, pdf, expected] : cases) {
    SCOPED_TRACE(name);
    const test::ScratchFolder folder;
    const CQX_WideString source = Wide(folder.Write("in.pdf", pdf));
    std::string reason;
    EXPECT_FALSE(
        RedactPDFByColor(source, Wide(folder.Write("out.pdf", "old")), kRedactionMarkerColor, nullptr, true, &reason));
    EXPECT_THAT(reason, testing::StartsWith(expected));
    EXPECT_EQ(folder.Read("out.pdf"), "old");
    EXPECT_THAT(folder.List(), ElementsAre("in.pdf", "out.pdf"));

    EXPECT_FALSE(RedactDocument({source}, true, nullptr, true));
    EXPECT_THAT(folder.List(), ElementsAre("out.pdf"));
  }
  EXPECT_TRUE(Redacted(NestedForms(40)).ok());
}

// A drawing's stencils, hatched and placed thousands of times under its markers, are cut as often as they are drawn:
// what that costs is charged to the page's time, and only a count far beyond drawings refuses the page.
TEST(RedactionFailure, AStencilHatchedAndDrawnThousandsOfTimesIsCut) {
  const Redacted result(HatchedStencils(5000));
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(result.Dump(), testing::Not(testing::HasSubstr("secret")));
  EXPECT_THAT(result.DrawnText(), testing::Not(testing::HasSubstr("secret")));
  EXPECT_THAT(ChangesOutsideInBothViewers(result), testing::Each(0u));
}

// A marked page and one whose content is damaged: the second is copied as it is, so that every viewer shows it as
// before.
TEST(RedactionFailure, DamageOnAPageWithoutAMarkerLeavesItAsItWas) {
  const std::string damaged = DamagedFlate("BT /F 10 Tf 20 50 Td (kept) Tj ET 0 0 m 200 200 l S",
                                           "BT /F 10 Tf 105 110 Td (beyond) Tj ET" + kMarker);
  const Redacted result(
      BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 260 230]"
                " /Resources << /Font << /F 7 0 R >> >> >>",
                "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>", StreamObject("", kSecretPage),
                "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>", StreamObject("/Filter /FlateDecode", damaged),
                "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}));
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(test::ReadWholeFile(result.Output()), testing::HasSubstr(damaged));
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
    EXPECT_EQ(test::CountDifferentPixels(render(result.Input(), 72)[1], render(result.Output(), 72)[1]), 0u);
}

TEST(RedactionFailure, SaysWhenCoordinatesOverflow) {
  for (const auto& [name, pdf] : OverflowingFiles()) {
    SCOPED_TRACE(name);
    const test::ScratchFolder folder;
    const test::ToolResult result = test::RunTool(
        {test::ProgramPath("halvane-probe"), "redact", folder.Write("in.pdf", pdf), folder.Path("out.pdf")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, testing::HasSubstr(": a marker or the content of its page has coordinates too large"));
    EXPECT_THAT(folder.List(), ElementsAre("in.pdf"));
  }
}

TEST(RedactionFailure, ATargetThatCannotBeWrittenLeavesNothingBehind) {
  const test::ScratchFolder folder;
  const CQX_WideString source = Wide(folder.Write("in.pdf", Sample{{kSecretPage}}.Build()));
  folder.Write("folder.pdf/file", "");
  for (const char* target : {"absent/out.pdf", "folder.pdf"})
    EXPECT_FALSE(RedactPDFByColor(source, Wide(folder.Path(target)), kRedactionMarkerColor, nullptr, true)) << target;
  EXPECT_THAT(folder.List(), ElementsAre("folder.pdf", "in.pdf"));
}

// With any one allocation refused, the result is a failure or is redacted.
TEST(RedactionFailure, ALackOfMemoryNeverPassesForSuccess) {
  const std::string image = "/Subtype /Image /Width 6 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray";
  const Sample sample = {{"/P << /ActualText (secret) >> BDC BT /F 10 Tf 76 110 Td (keptsecret) Tj ET EMC /A Do"
                          " 90 90 m 117.25 113.75 l 90 140 l B q 90 0 0 9 100 110 cm /I Do Q" +
                          kMarker},
                         "/XObject << /A 5 0 R /I 6 0 R >>",
                         {StreamObject("/Subtype /Form /BBox [0 0 200 200]", "BT /F 10 Tf 105 120 Td (secret) Tj ET"),
                          StreamObject(image, "secret"), "<< /Subtype /Link /Rect [100 100 110 110] /Dest (secret) >>"},
                         "/Annots [7 0 R]"};
  const test::ScratchFolder folder;
  const CQX_WideString source = Wide(folder.Write("in.pdf", sample.Build())), target = Wide(folder.Path("out.pdf"));
  const auto redact = [&]() -> std::optional<std::string> {
    const bool redacted = RedactPDFByColor(source, target, kRedactionMarkerColor, nullptr, true);
    // Else the faces that the library keeps would count as leaks.
    ShutdownPdfLibrary();
    return redacted ? std::optional(folder.Read("out.pdf")) : std::nullopt;
  };
  std::set<std::string> checked;
  test::SweepAllocationFailures(
      redact,
      [&](const std::string& pdf) {
        if (!checked.insert(pdf.substr(0, pdf.rfind("/ID"))).second)
          return;
        const std::string dump =
            test::RunTool({"qpdf", "--qdf", "--preserve-unreferenced", folder.Path("out.pdf"), "-"}).out;
        EXPECT_THAT(dump, testing::HasSubstr("(kept)"));
        EXPECT_THAT(dump, testing::Not(testing::AnyOf(testing::HasSubstr("secr"), testing::HasSubstr("117.25"))));
      },
      /*most_runs=*/200);
  EXPECT_THAT(folder.List(), ElementsAre("in.pdf", "out.pdf"));
}

TEST(RedactDocument, ReplacesTheOutputUnlessTheJobSaysNo) {
  const test::ScratchFolder folder;
  const std::string pdf = Sample{{kSecretPage}}.Build();
  const std::string path = folder.Write("out.pdf", pdf);
  EXPECT_TRUE(RedactDocument({Wide(path)}, false, nullptr, true));
  EXPECT_TRUE(RedactDocument({Wide(path), RedactionJob::kNoRedaction}, true, nullptr, true));
  EXPECT_EQ(folder.Read("out.pdf"), pdf);

  EXPECT_TRUE(RedactDocument({Wide(path)}, true, nullptr, true));
  EXPECT_EQ(test::ToolOutput({"pdftotext", path, "-"}), "\f");
  EXPECT_THAT(folder.List(), ElementsAre("out.pdf"));
}

}  // namespace
