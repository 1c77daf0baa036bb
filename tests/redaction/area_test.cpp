#include <gmock/gmock.h>

#include "pdf/startup/pdf_library.h"
#include "redaction/redaction.h"
#include "tests/redaction/redacted.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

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

}  // namespace
