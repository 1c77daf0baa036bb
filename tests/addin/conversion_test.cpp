#include <atomic>

#include "addin/converter/converter_api.h"
#include "addin/resources/visio_addin.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/tool.h"

namespace {

using test::Dialog;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr wchar_t kCreate[] = L"TolvaCreateButton";
constexpr wchar_t kEmail[] = L"TolvaEmailButton";
constexpr wchar_t kReplaceQuestion[] = L"do you want to replace it?";
constexpr wchar_t kCancelQuestion[] = L"Are you sure you want to cancel";
// Of the common file dialog.
constexpr int kFileTypeList = 0x470;

class Conversion : public test::AddinFixture {
 protected:
  // Through the table of slots, because Invoke turns S_FALSE into S_OK.
  HRESULT ConvertToPdf(std::function<void()> user) const {
    // The tests expect S_OK when a PDF was made and S_FALSE when the conversion was refused,
    // cancelled or failed, so the two must stay apart.
    ComPtr<IVisioAddinVL> addin;
    ThrowIfFailed(visio_->Addin().get()->QueryInterface(addin.GetAddressOf()));
    const test::DialogDriver driver(std::move(user));
    return addin->ConvertToPdf();
  }

  // A prefix rather than a full name also finds a partial or temporary file left beside the
  // output.
  std::vector<std::string> FilesNamed(std::string_view prefix) const {
    std::vector<std::string> names = folder_.List();
    std::erase_if(names, [prefix](const std::string& name) { return !name.starts_with(prefix); });
    return names;
  }

  static Dialog SaveDialog() { return Dialog::WithControl(kFileTypeList); }

  // With the stalling behaviours the converter stops at 40%, so after this wait a test can press
  // Cancel while the conversion is surely under way.
  static Dialog StalledProgress() {
    const Dialog progress = Dialog::WithControl(IDC_PERCENTAGE);
    test::WaitUntil([&] { return progress.Text(IDC_PERCENTAGE) == L"40%"; }, "the converter's report");
    return progress;
  }

  void WaitForAnswer(int answer) const {
    test::WaitUntil([&] { return ConverterLog().ends_with("answer=" + std::to_string(answer) + "\n"); },
                    "the callback's answer");
  }
};

TEST_F(Conversion, ChangedDrawingAndPickedPagesGiveThatPdf) {
  // Page 4 is West, as the background Frame has number 1. The change is in memory alone, so the
  // new text in the PDF shows that the drawing was saved before it was converted.
  visio_->document->drawing.pages[4].shapes = {L"text 72 500 20 new west yard"};
  visio_->document->saved = false;
  visio_->document->active_page = 2;
  Click(kCreate, [this] {
    const Dialog pages = Dialog::WithControl(IDC_ALL_PAGES);
    EXPECT_THAT(pages.Items(IDC_SOURCE_PAGES), ElementsAre(L"North", L"East", L"South", L"West"));
    EXPECT_THAT(pages.Items(IDC_TARGET_PAGES), ElementsAre(L"East"));
    EXPECT_TRUE(pages.IsChecked(IDC_CURRENT_PAGE));
    EXPECT_FALSE(pages.IsEnabled(IDC_ADD));
    pages.Click(IDC_SPECIFIC_PAGES);
    pages.Click(IDC_ADD_ALL);
    // Selecting all four and removing them empties the target list, for which OK must give a
    // message and leave the dialog open.
    for (const wchar_t* name : {L"North", L"East", L"South", L"West"})
      pages.Select(IDC_TARGET_PAGES, name);
    pages.Click(IDC_REMOVE);
    pages.Press(IDOK);
    Answer(L"Please select at least a page to convert.", IDOK);
    // Picked as West, North, South, the pages still come out in the drawing's order, as the text
    // below shows.
    for (const wchar_t* name : {L"West", L"North", L"South"}) {
      pages.Select(IDC_SOURCE_PAGES, name);
      pages.Click(IDC_ADD);
    }
    pages.TakePicture("pages");
    pages.Close(IDOK);
    Answer(L"Your document needs to be saved", IDOK);
    SaveDialog().TakePicture("save");
    SaveDialog().Press(IDOK);
  });

  test::ToolOutput({"qpdf", "--check", folder_.Path("Plan.pdf")});
  EXPECT_EQ(TextOf("Plan.pdf"), "north quay\fsouth gate\fnew west yard\f");
  const std::string info = test::ToolOutput({"pdfinfo", "-custom", folder_.Path("Plan.pdf")});
  for (const char* line :
       {"Title: +Häfen 港", "Subject: +Harbour works", "Author: +Ines Varga", "Keywords: +quay, crane",
        "Comments: +Second draft", "Company: +Varga & Sons", "Manager: +Olu Bako", "Category: +Civil",
        "Creator: +Tolva Software Inc.", "Producer: +Tolva Halvane Version"})
    EXPECT_THAT(info, testing::ContainsRegex(line));
  EXPECT_EQ(ParametersOf("editor/Editor.exe"), '"' + WideToUtf8(Path("Plan.pdf")) + '"');
  visio_->Disconnect();
  EXPECT_EQ(ConverterLog(),
            "init 1\nconfigure 7\nkind=5 flags=3000000D mode=-1 host=1\nsetting=Standard in Standard.xml\n"
            "language=kzmhalvanelang_en-US.xml\ndestroy\n");
}

// The endings run one after another over the same old file, and the user agrees to replace it, so
// its survival depends on the add-in alone.
TEST_F(Conversion, NoFailureLosesTheOldPdfOrSendsMail) {
  // `user` answers what comes after the replace question; an empty function means that no message
  // is expected.
  const struct {
    const wchar_t* converter;
    std::function<void()> user;
  } kEndings[] = {
      {L"missing", [] { Answer(L"Missing PdfEngineHost.dll", IDOK); }},
      {L"fail -122", [] { Answer(L"An error occurred while creating the PDF file.", IDOK); }},
      {L"fail -53", [] { Answer(L"during the convert process.", IDOK); }},
      {L"fail 1", [] { Answer(L"while printing the file.", IDOK); }},
      {L"fail -119", [] {}},
      {L"stall",
       [] {
         StalledProgress().Press(IDCANCEL);
         Answer(kCancelQuestion, IDOK);
       }},
      {L"stall-blocking",
       [] {
         PostMessageW(StalledProgress().Handle(), WM_CLOSE, 0, 0);
         Answer(kCancelQuestion, IDOK);
       }},
  };
  InstallMailClient();
  folder_.Write("Out.pdf", "old");
  AutomateOutput("Out.pdf", job_flag::kViewResult);
  for (const auto& ending : kEndings) {
    SCOPED_TRACE(WideToUtf8(ending.converter));
    SetConverter(ending.converter);
    // The first ending alone runs with no install path, which makes the converter missing; the
    // others put the path back.
    WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"InstallPath", &ending == kEndings ? L"" : Path("editor"));
    Click(kEmail, [&ending] {
      ConfirmPages();
      Answer(kReplaceQuestion, IDYES);
      ending.user();
    });
    EXPECT_EQ(folder_.Read("Out.pdf"), "old");
    EXPECT_THAT(FilesNamed("Out"), ElementsAre("Out.pdf"));
  }
  EXPECT_FALSE(Exists("editor/Editor.exe.log"));

  // A conversion that succeeds does replace the file, which shows that the endings above kept it
  // because they failed.
  SetConverter(L"at-once");
  AutomateOutput("Out.pdf");
  Click(L"BackstageSaveAsButton", [] {
    ConfirmPages();
    Answer(kReplaceQuestion, IDYES);
  });
  EXPECT_EQ(TextOf("Out.pdf"), "north quay\f");
  EXPECT_THAT(FilesNamed("Out"), ElementsAre("Out.pdf"));
  EXPECT_FALSE(Exists("mail.log"));
}

TEST_F(Conversion, CancelQuestionHoldsTheConverterAndGoesWithIt) {
  SetConverter(L"stall");
  AutomateOutput("Out.pdf");
  const HRESULT result = ConvertToPdf([this] {
    ConfirmPages();
    const Dialog progress = StalledProgress();
    progress.TakePicture("progress");
    progress.Press(IDCANCEL);
    // While the question is open the converter is told that nothing is decided; Cancel in it means
    // that the conversion goes on.
    WaitForAnswer(kProgressUndecided);
    Answer(kCancelQuestion, IDCANCEL);
    WaitForAnswer(kProgressGoOn);
    EXPECT_EQ(progress.Text(IDC_PERCENTAGE), L"40%");

    progress.Press(IDCANCEL);
    Dialog::WithText(kCancelQuestion).TakePicture("question");
    // The second question gets no answer: the file "go" lets the stalled converter finish, and the
    // question has to close by itself for the call to return.
    folder_.Write("go", "");
  });
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(TextOf("Out.pdf"), "north quay\f");
}

// Meanwhile Visio's thread, a single-threaded apartment, still answers what is sent to its windows.
TEST_F(Conversion, ReportThatMayBlockWaitsForTheAnswer) {
  constexpr UINT kPatienceMilliseconds = 5000;
  SetConverter(L"pause");
  AutomateOutput("Out.pdf");
  const UniqueResource<HWND, DestroyWindow> visio_window(
      CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr));
  // The order matters. OK cancels the conversion and leaves no Out.pdf, so the second round starts
  // without a replace question, which the function does not answer.
  for (const int button : {IDOK, IDCANCEL}) {
    const HRESULT result = ConvertToPdf([&] {
      ConfirmPages();
      StalledProgress().Press(IDCANCEL);
      test::WaitUntil([&] { return ConverterLog().ends_with("waiting\n"); }, "the report");
      DWORD_PTR answer = 0;
      EXPECT_NE(SendMessageTimeoutW(visio_window.get(), WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMilliseconds, &answer), 0);
      Answer(kCancelQuestion, button);
    });
    EXPECT_EQ(result, button == IDOK ? S_FALSE : S_OK);
    EXPECT_THAT(ConverterLog(), testing::EndsWith(button == IDOK ? "answer=2\n" : "answer=1\n"));
    EXPECT_EQ(Exists("Out.pdf"), button != IDOK);
  }
}

TEST_F(Conversion, HostThatCallsInFromAMessageLoopDisturbsNothing) {
  std::atomic<bool> interrupted = false;
  // The timer procedure is a plain function pointer and can capture nothing, so the function is
  // static. It refers to locals of this test and therefore has to run before the test ends, which
  // the wait inside Click is for.
  static std::function<void()> interruption;
  interruption = [&] {
    // The callback gets the email button's id while a conversion is going on, so a mail would show
    // that a second one had started.
    visio_->Callback(L"OnClickTolvaCreate", kEmail);
    visio_->Disconnect();
    interrupted = true;
  };
  InstallMailClient();
  AutomateOutput("Out.pdf");
  SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    interruption();
  });
  Click(kCreate, [&] {
    test::WaitUntil([&] { return interrupted.load(); }, "the interruption");
    ConfirmPages();
  });
  EXPECT_EQ(TextOf("Out.pdf"), "north quay\f");
  EXPECT_FALSE(Exists("mail.log"));
  EXPECT_TRUE(visio_->sinks.empty());
  EXPECT_THAT(ConverterLog(), testing::EndsWith("destroy\n"));
  // A delay of 0 has COM unload the DLL now instead of after its usual waiting time.
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(GetModuleHandleW(test::AddinDllPath().c_str()), nullptr);
}

TEST_F(Conversion, SystemsProgramShowsThePdfWhenTheEditorNamesNone) {
  Install("program-standin.exe", "Viewer.exe");
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"InstallAppName", L"");
  const RegistryKey classes = RegistryKey::Create(HKEY_CURRENT_USER, L"ViewerClasses", KEY_ALL_ACCESS);
  WriteRegistryValue(classes.get(), L".pdf", L"", L"Viewer");
  WriteRegistryValue(classes.get(), L"Viewer\\shell\\open\\command", L"", L'"' + Path("Viewer.exe") + L"\" \"%1\"");
  AutomateOutput("Out.pdf", job_flag::kViewResult);
  // The substitute covers just the click, so what later uses HKEY_CLASSES_ROOT, such as the
  // unregistration in TearDown, meets the real key.
  RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.get());
  Click(kCreate, ConfirmPages);
  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  EXPECT_THAT(ParametersOf("Viewer.exe"), HasSubstr(WideToUtf8(Path("Out.pdf"))));
}

TEST_F(Conversion, EmailCarriesTheFileThatTheConverterChose) {
  InstallMailClient();
  folder_.Write("Out.pdf", "old");
  SetConverter(L"retarget " + Path("Other.pdf"));
  AutomateOutput("Out.pdf");
  Click(kEmail, [] {
    // Choosing all pages gives four pages of text; ConfirmPages alone would give the current page,
    // North.
    Dialog::WithControl(IDC_ALL_PAGES).Click(IDC_ALL_PAGES);
    ConfirmPages();
    Answer(kReplaceQuestion, IDYES);
  });
  EXPECT_EQ(TextOf("Other.pdf"), "north quay\feast basin\fsouth gate\fwest yard\f");
  EXPECT_EQ(folder_.Read("Out.pdf"), "old") << "nothing has replaced it";
  EXPECT_THAT(folder_.Read("mail.log"), testing::AllOf(HasSubstr("name=Other.pdf"), HasSubstr("content=%PDF-1.4")));
}

TEST_F(Conversion, AutomationChoosesPathAndFlags) {
  const auto convert = [this](const std::wstring& path) {
    visio_->Addin().Get(L"SetPDFPath", {path});
    return ConvertToPdf(ConfirmPages);
  };
  AutomateOutput("unused.pdf", job_flag::kSilent | job_flag::kClearedBeforeConversion);
  // A name without .pdf is refused; with it, in capitals too, a bare name lands in the Personal
  // folder.
  EXPECT_EQ(convert(L"report"), S_FALSE);
  EXPECT_EQ(convert(L"report.PDF"), S_OK);
  EXPECT_TRUE(Exists("user/Personal/report.pdf"));
  EXPECT_THAT(ConverterLog(), HasSubstr("flags=18000010 mode=1"));

  SetConverter(L"fail -122");
  EXPECT_EQ(convert(Path("Failed.pdf")), S_FALSE) << "and, being silent, shows no message";
  EXPECT_FALSE(Exists("Failed.pdf"));
}

TEST_F(Conversion, DrawingIsSavedFirstOrNothingHappens) {
  AutomateOutput("Out.pdf");
  const auto convert = [this](std::function<void()> user) {
    return ConvertToPdf([&user] {
      ConfirmPages();
      user();
    });
  };
  const auto refused = [] {
    Answer(L"needs to be saved", IDOK);
    Answer(L"unable to save the file", IDOK);
  };
  // A full name without a folder stands for a drawing that has not been saved yet.
  visio_->document->full_name = L"Drawing1";
  EXPECT_EQ(convert([] { Answer(L"needs to be saved", IDCANCEL); }), S_FALSE);
  EXPECT_EQ(convert(refused), S_FALSE) << "Save As was cancelled";
  visio_->save_as_path = Path("Table.CSV");
  EXPECT_EQ(convert(refused), S_FALSE);
  visio_->failing_member = L"Background";
  EXPECT_EQ(ConvertToPdf([] {}), S_FALSE);
  EXPECT_EQ(ConverterLog(), "");

  visio_->failing_member.clear();
  visio_->document->read_only = true;
  // Of the 300 characters 199 reach the PDF: the space before and the line end after them make the
  // match exact.
  visio_->document->drawing.properties[L"Title"] = std::wstring(300, L't');
  visio_->save_as_path = Path("Copy.drawing");
  EXPECT_EQ(convert([] { Answer(L"opened with read-only", IDOK); }), S_OK);
  EXPECT_THAT(test::ToolOutput({"pdfinfo", folder_.Path("Out.pdf")}), HasSubstr(" " + std::string(199, 't') + "\n"));
}

TEST_F(Conversion, OutputFileIsNeverReplacedUnasked) {
  folder_.Write("Plan.v2.pdf", "second");
  folder_.Write("Locked.pdf", "locked");
  // Others may read the file but not write or delete it while this handle is open, so replacing it
  // fails and the check below can still read it.
  const UniqueHandle lock(
      CreateFileW(Path("Locked.pdf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  AutomateOutput("Locked.pdf");
  Click(kCreate, [this] {
    ConfirmPages();
    Answer(kReplaceQuestion, IDYES);
    Answer(L"Do you want to try another file?", IDYES);
    // The name ends in .v2, so .pdf has to be added rather than .v2 taken for the extension; that
    // leads to the existing Plan.v2.pdf.
    SaveDialog().ChooseFile(Path("Plan.v2"));
    Answer(kReplaceQuestion, IDNO);
    SaveDialog().ChooseFile(Path("Plan.v3"));
  });
  EXPECT_EQ(folder_.Read("Plan.v2.pdf"), "second");
  EXPECT_EQ(folder_.Read("Locked.pdf"), "locked");
  EXPECT_THAT(folder_.Read("Plan.v3.pdf"), StartsWith("%PDF-1.4"));
}

TEST_F(Conversion, LongPathsAreRefusedNotCut) {
  // The name has 250 + 4 = 254 characters, and the scratch folder's path takes it past the limit
  // of 260.
  AutomateOutput(std::string(250, 'n') + ".pdf");
  const auto refuse = [] {
    ConfirmPages();
    Answer(L"Do you want to try another file?", IDNO);
  };
  EXPECT_EQ(ConvertToPdf(refuse), S_FALSE);
  // The drawing's own name, as deep in a synchronised folder or at a web address, is named as the cause.
  AutomateOutput("Out.pdf");
  visio_->document->full_name = Path(std::string(250, 'n') + ".drawing");
  EXPECT_EQ(ConvertToPdf([] {
              ConfirmPages();
              Answer(L"full name, with its folder or web address, has 260 characters or more", IDOK);
            }),
            S_FALSE);
  AutomateOutput("Out.pdf", job_flag::kSilent);
  EXPECT_EQ(ConvertToPdf(ConfirmPages), S_FALSE);
  EXPECT_EQ(ConverterLog(), "");
}

TEST_F(Conversion, RightToLeftLanguageMirrorsOnlyOurDialogs) {
  InstallRightToLeftLanguage();
  // The pack is chosen for the next start, hence the new host.
  StartVisio();
  SetConverter(L"stall");
  visio_->document->saved = false;
  Click(kCreate, [] {
    const Dialog pages = Dialog::WithText(L"اختيار الصفحات");
    EXPECT_TRUE(pages.IsMirrored());
    pages.TakePicture("pages-rtl");
    pages.Close(IDOK);
    Answer(L"needs to be saved", IDOK);
    EXPECT_TRUE(SaveDialog().IsMirrored());
    // The %n has to appear as written, not be taken for a formatting code.
    EXPECT_EQ(SaveDialog().Title(), L"إضافة Tolva Quorvel Desk %n");
    SaveDialog().TakePicture("save-rtl");
    SaveDialog().Press(IDOK);
    StalledProgress().TakePicture("progress-rtl");
    StalledProgress().Press(IDCANCEL);
    const Dialog question = Dialog::WithText(L"إلغاء العملية");
    EXPECT_EQ(question.Text(IDOK), L"موافق");
    question.TakePicture("question-rtl");
    question.Close(IDOK);
  });
  EXPECT_THAT(ConverterLog(), HasSubstr("language=kzmhalvanelang_ar-AE.xml"));
  // A window made afterwards must not be mirrored, so the add-in may not leave a right-to-left
  // default behind in the process.
  const UniqueResource<HWND, DestroyWindow> later(
      CreateWindowW(L"Static", L"", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(Dialog(later.get()).IsMirrored());
}

}  // namespace
