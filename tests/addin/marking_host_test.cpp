// Visio has no marks and no working files, so a host of the test's own takes the shared core down that road.

#include <sstream>

#include "addin/conversion/create_command.h"
#include "addin/followup/redaction_menu.h"
#include "addin/module/module.h"
#include "addin/visio/visio_setting_data.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr wchar_t kTemplateButton[] = L"Menu0Button0";

// Objects are numbered by their place in the list: page one is 3 with stream 4, page two is 5 with
// stream 6, and the font is 7. The second Td is relative, so "secret" sits at y 600 - 100 = 500,
// inside the grey rectangle that spans 60 to 260 across and 485 to 530 up. "public" at y 600 stays
// outside it.
std::string MarkedLetter() {
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F 7 0 R >> >> /Contents ";
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Count 2 /Kids [3 0 R 5 0 R] >>",
      page + "4 0 R >>",
      StreamObject("", "BT /F 20 Tf 72 600 Td (public) Tj 0 -100 Td (secret) Tj ET 0.6 0.6 0.6 rg 60 485 200 45 re f"),
      page + "6 0 R >>",
      StreamObject("", "BT /F 20 Tf 72 760 Td (second page) Tj ET"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// Fixture and host in one: the tests pass *this to the shared commands, which call back into the
// overrides below. The overrides answer with fixed values or record the call, so a test can tell
// what the core asked for.
class MarkingHost : public test::AddinFixture, protected ICommonInterface {
 protected:
  void SetUp() override {
    AddinFixture::SetUp();
    // This core must be the only one that holds the converter.
    visio_.reset();
    // A null name yields the handle of the running test program, so the core is attached to that
    // and not to an add-in library. Attaching comes before starting.
    AttachAddinModule(GetModuleHandleW(nullptr));
    StartAddinModule();
    for (const std::string name : {"RmsBridge.dll", "YPDFRMS.dll"})
      Install("plugin-standin.dll", "editor/Plugins/Halvane/x64/" + name);
    folder_.Write("rms.txt", "issuer Acme\ntemplate Internal\n");
    settings_.general.view_result = false;
    // The outer key is this host's own getDocumentKey, so the mark belongs to the one document the
    // host knows.
    marks_by_document_[getDocumentKey()][1] = std::make_unique<RedactionMark>();
    state().flags = job_flag::kFromAutomation;
    state().target_path = Path("Out.pdf");
    state().redact_by_color_only = true;
    connect();
    BuildRedactionMenu(*this);
  }

  // Undoes SetUp in reverse: the host disconnects while the module still runs, and the base
  // fixture goes last.
  void TearDown() override {
    disconnect();
    StopAddinModule(false);
    AddinFixture::TearDown();
  }

  int getVbaVersion() override { return 16; }
  COfficeSettingData& getSettingData() override { return settings_; }
  std::wstring getDefaultOutputFolder() override { return {}; }
  std::wstring getDocumentFullName() override { return Path("Plan.drawing"); }
  bool saveDocument() override { return true; }
  bool needSaveBeforeConvert(const std::wstring&) override { return false; }
  uint32_t getDocumentKey() override { return 1; }
  // Tests place the wrapper at the second path before a run. A successful run has to leave this
  // folder empty and the finished wrapper beside Out.pdf.
  RedactionFiles getRedactionFiles() override { return {Path("work/redacted.pdf"), Path("work/wrapper.pdf")}; }

  std::unique_ptr<COfficeDocmentInfo> createDocumentInfo() override {
    auto job = std::make_unique<CVisioDocmentInfo>();
    // Has to match the "page North" line of the drawing that the standard redaction test writes.
    job->page_names = {L"North"};
    return job;
  }

  int markRedactionArea() override {
    marking_ += "area ";
    return 0;
  }
  // Reports that nothing was selected, which makes the core show its hint on how to mark. A test
  // that gets here must have a driver ready to answer that message.
  int markSelectedObject() override {
    marking_ += "selection ";
    return kNothingSelected;
  }
  bool removeAllMarks() override {
    marking_ += "remove ";
    return true;
  }

  CVisioSettingData settings_;
  std::string marking_;
};

struct Box {
  double left, bottom, right, top;
};

// From the lower left corner of a letter page.
Box BoxOfWord(const std::string& words, const std::string& word) {
  const size_t start = words.rfind("<word ", words.find(">" + word + "</word>"));
  Box box{};
  EXPECT_EQ(std::sscanf(words.c_str() + start, R"(<word xMin="%lf" yMin="%lf" xMax="%lf" yMax="%lf")", &box.left,
                        &box.top, &box.right, &box.bottom),
            4);
  // pdftotext measures down from the top edge, PDF up from the bottom, so both heights are taken
  // from 792. A yMin of 20 and a yMax of 40 become a top of 772 and a bottom of 752.
  return {box.left, 792 - box.bottom, box.right, 792 - box.top};
}

struct Link {
  Box area;
  std::string address;
};

// Follows the references of the first page only: page object, its annotation list, each
// annotation, then the action that holds the address. The action must be an object of its own,
// because its number is read after "/A ".
std::vector<Link> LinksOf(const std::string& pdf) {
  const auto show = [&pdf](const std::string& number) {
    return test::ToolOutput({"qpdf", "--show-object=" + number, pdf});
  };
  const auto after = [](const std::string& text, const std::string& key) {
    return std::istringstream(text.substr(text.find(key) + key.size()));
  };
  std::string page, number, skipped;
  after(test::ToolOutput({"qpdf", "--show-pages", pdf}), "page 1: ") >> page;
  std::vector<Link> links;
  // Each reference is three tokens, such as "12 0 R". The first is kept, the step skips the other
  // two, and the closing bracket ends the loop.
  for (auto list = after(show(page), "/Annots ["); list >> number && number != "]"; list >> skipped >> skipped) {
    const std::string annotation = show(number);
    Link& link = links.emplace_back();
    after(annotation, "/Rect [") >> link.area.left >> link.area.bottom >> link.area.right >> link.area.top;
    after(annotation, "/A ") >> number;
    std::getline(after(show(number), "/URI ("), link.address, ')');
  }
  return links;
}

TEST_F(MarkingHost, WrapperIsRedactedAndCarriesTheBanner) {
  folder_.Write("work/wrapper.pdf", MarkedLetter());
  ASSERT_TRUE(RunTemplateCommand(*this, kTemplateButton));
  EXPECT_EQ(folder_.Read("Out.pdf"), "protected");
  EXPECT_THAT(test::ListFolder(folder_.Path("work")), testing::IsEmpty());

  const std::string wrapper = folder_.Path("wrapper.pdf");
  test::ToolOutput({"qpdf", "--check", wrapper});
  EXPECT_THAT(TextOf("wrapper.pdf"),
              testing::AllOf(HasSubstr("public"), HasSubstr("protected by Microsoft RMS"), Not(HasSubstr("secret"))));
  // The text check above sees only what the pages show. Expanding the streams and keeping
  // unreferenced objects also finds the word in a leftover copy of the old content.
  EXPECT_THAT(test::ToolOutput({"qpdf", "--qdf", "--preserve-unreferenced", wrapper, "-"}), Not(HasSubstr("secret")));
  const std::vector<test::Picture> pages = test::RenderWithMutool(wrapper);
  // Index 1 is the second page, which has neither mark nor banner and so must look exactly as it
  // did before.
  EXPECT_TRUE(pages.at(1) == test::RenderWithMutool(folder_.Write("marked.pdf", MarkedLetter())).at(1));

  const std::vector<Link> links = LinksOf(wrapper);
  ASSERT_EQ(links.size(), 4u);
  const std::string words = test::ToolOutput({"pdftotext", "-bbox", wrapper, "-"});
  // The outer links have fixed places and the inner ones start at their words. The outer two
  // mirror each other: with the margin of 20.499 and a side of 32.745, the right one starts at 612
  // - 20.499 - 32.745 = 558.756.
  const struct {
    const char* page_key;
    double left, bottom;
  } kExpected[] = {{"redaction_here", 20.499, 750.857},
                   {"redaction_here", BoxOfWord(words, "here").left, 770.400},
                   {"redaction_tolva", BoxOfWord(words, "Tolva").left, 758.057},
                   {"redaction_tolva", 558.756, 750.857}};
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_THAT(links[i].address,
                HasSubstr("&title=" + std::string(kExpected[i].page_key) + "&product=Tolva%20VelmoraPDF&"));
    EXPECT_NEAR(links[i].area.left, kExpected[i].left, 0.01) << i;
    EXPECT_NEAR(links[i].area.bottom, kExpected[i].bottom, 0.01) << i;
  }
  EXPECT_NEAR(links[0].area.top - links[0].area.bottom, 32.745, 0.01);
  const Box first = BoxOfWord(words, "[Visit");
  // The middle between the first word's left edge and the last word's right edge is half of 612,
  // so the line is centred on the page.
  EXPECT_NEAR((first.left + BoxOfWord(words, "created]").right) / 2, 306, 0.05);
  // Times descends by 0.217 of its size, here 8.229.
  EXPECT_NEAR(first.bottom, 758.057 - 0.217 * 8.229, 0.05);
  if (const char* pictures = std::getenv("HALVANE_PICTURES"))
    test::ToolOutput({"pdftoppm", "-png", "-singlefile", "-r", "150", wrapper, pictures + std::string("/banner")});
}

TEST_F(MarkingHost, WrapperThatCannotBeRedactedStopsTheProtection) {
  folder_.Write("work/wrapper.pdf", "secret, and no PDF");
  // The driver must exist before the command runs, since the message appears while the command is
  // still waiting for an answer.
  const test::DialogDriver user([] { Answer(L"An error occurred while creating the PDF file.", IDOK); });
  EXPECT_FALSE(RunTemplateCommand(*this, kTemplateButton));
  // The order matters here: redaction has to fail before the plug-in is asked to encrypt, or the
  // unredacted text would go out in the wrapper.
  EXPECT_THAT(folder_.Read("plugin.log"), Not(HasSubstr("RMSEncrypt")));
  EXPECT_FALSE(Exists("Out.pdf") || Exists("work/wrapper.pdf"));
}

TEST_F(MarkingHost, OnlyStandardRedactionRemovesWhatIsMarked) {
  // The mark covers heights 385 to 430, so it takes in the text at 400 and misses the one at 500.
  folder_.Write("Plan.drawing", "page North\ntext 72 500 20 public\ntext 72 400 20 secret\nmark 60 385 200 45\n");
  OnRedactionButton(*this, L"TolvaRedactStandardButton");
  EXPECT_THAT(TextOf("Out.pdf"), testing::AllOf(HasSubstr("public"), Not(HasSubstr("secret"))));
  // A second run on the same drawing, without the button, keeps the text. The button's choice
  // therefore holds for its own run only.
  state().target_path = Path("Plain.pdf");
  ASSERT_TRUE(RunPdfConversion(*this));
  EXPECT_THAT(TextOf("Plain.pdf"), HasSubstr("secret"));
}

TEST_F(MarkingHost, SplitButtonRepeatsTheLastWayOfMarking) {
  const test::DialogDriver user([] {
    for (int i = 0; i < 2; ++i)
      Answer(L"drag to select the text or object", IDOK);
  });
  // The first click has nothing to repeat and marks an area. Removing is not a way of marking, so
  // the click after it repeats the selection. The two selections account for the two messages
  // answered above.
  for (const wchar_t* id : {L"SplitMarkButton", L"TolvaSplitMenuSelect", L"TolvaSplitMenuRemove", L"SplitMarkButton",
                            L"TolvaSplitMenuMark", L"SplitMarkButton"})
    OnRedactionButton(*this, id);
  EXPECT_EQ(marking_, "area selection remove selection area area ");
}

TEST_F(MarkingHost, FailedRedactionFailsTheRunAndLeavesNoPdf) {
  SetConverter(L"garbage");
  state().standard_redaction = true;
  const test::DialogDriver user([] { Answer(L"An error occurred while creating the PDF file.", IDOK); });
  EXPECT_FALSE(RunPdfConversion(*this));
  EXPECT_FALSE(Exists("Out.pdf"));
}

}  // namespace
