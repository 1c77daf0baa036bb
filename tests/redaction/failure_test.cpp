#include <gmock/gmock.h>

#include "pdf/startup/pdf_library.h"
#include "redaction/redact_file.h"
#include "tests/redaction/redacted.h"
#include "tests/support/failing_heap.h"
#include "tests/support/locations.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using testing::ElementsAre;

const std::string kSecretPage = "BT /F 10 Tf 105 110 Td (secret) Tj ET" + kMarker;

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
std::string ZigzagThroughMarkers(int count) {
  std::string content = "20 20 m";
  for (int i = 0; i < count; ++i)
    content += " " + std::to_string(20 + i * 0.1) + (i % 2 ? " 20" : " 210") + " l";
  content += " S .6 g";
  for (int i = 0; i < count; ++i)
    content += " " + std::to_string(20 + i * 0.1) + " 100 1.5 30 re f";
  return Sample{{content}}.Build();
}

TEST(RedactionFailure, WhatCannotBeRedactedLeavesNoFileThatLooksRedacted) {
  const test::ScratchFolder inputs;
  std::vector<std::string> bad_content = OnePageObjects();
  bad_content[3] = StreamObject("/Filter /FlateDecode", kSecretPage);
  std::string miscounted = Sample{{"", kSecretPage}}.Build();
  miscounted.replace(miscounted.find("/Count 2"), 8, "/Count 1");
  const std::string image = "/Subtype /Image /Width 20 /Height 20 /BitsPerComponent 8 /ColorSpace /DeviceGray ";
  const std::pair<const char*, std::string> kCases[] = {
      {"no PDF", "secret"},
      {"open password", test::ToolOutput({"qpdf", "--encrypt", "user", "owner", "256", "--",
                                          inputs.Write("clear.pdf", Sample{{kSecretPage}}.Build()), "-"})},
      {"page content", BuildPdf(bad_content)},
      {"form content", WithXObject(StreamObject("/Subtype /Form /BBox [0 0 1 1] /Filter /Unknown", "secret"))},
      {"font", Sample{{kSecretPage}, "/Font << /F << /Subtype /Type0 /Encoding /Identity-H >> >>"}.Build()},
      {"a page beyond the count", miscounted},
      {"deep forms", NestedForms(50)},
      {"too much to cut", ZigzagThroughMarkers(20000)},
      {"image", WithXObject(StreamObject(image + "/Filter /DCTDecode", "secret"))},
      {"mask", Sample{{"q 200 0 0 200 0 0 cm /X Do Q" + kMarker},
                      "/XObject << /X 5 0 R >>",
                      {StreamObject(image + "/SMask 6 0 R", std::string(400, 'x')),
                       StreamObject(image + "/Filter /DCTDecode", "secret")}}
                   .Build()},
      // Beyond the memory budget, or lacking the rows that the data would have to hold.
      {"a mask far larger than its image", HugeImages(1, 10, 12000)},
      {"an image and mask of 18000 and 32000 pixels", HugeImages(1, 18000, 32000)},
      {"two such images", HugeImages(2, 18000, 32000)},
  };
  std::vector<std::pair<const char*, std::string>> cases(std::begin(kCases), std::end(kCases));
  std::ranges::copy(OverflowingFiles(), std::back_inserter(cases));
  for (const auto& [name, pdf] : cases) {
    SCOPED_TRACE(name);
    const test::ScratchFolder folder;
    const CQX_WideString source = Wide(folder.Write("in.pdf", pdf));
    EXPECT_FALSE(RedactPDFByColor(source, Wide(folder.Write("out.pdf", "old")), kRedactionMarkerColor, nullptr, true));
    EXPECT_EQ(folder.Read("out.pdf"), "old");
    EXPECT_THAT(folder.List(), ElementsAre("in.pdf", "out.pdf"));

    EXPECT_FALSE(RedactDocument({source}, true, nullptr, true));
    EXPECT_THAT(folder.List(), ElementsAre("out.pdf"));
  }
  EXPECT_TRUE(Redacted(NestedForms(40)).ok());

  const test::ScratchFolder costly;
  const char* reason = nullptr;
  EXPECT_FALSE(RedactPDFByColor(Wide(costly.Write("in.pdf", ZigzagThroughMarkers(20000))), Wide(costly.Path("out.pdf")),
                                kRedactionMarkerColor, nullptr, true, &reason));
  EXPECT_THAT(reason ? reason : "", testing::HasSubstr("too much content under too many markers"));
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
