/*
 * Drives the add-in's settings sheet as a user would and checks what comes of it: the flags the
 * add-in reports, the saved file, the converter's log and the sheet when opened again. Edit opens
 * the sheet, applies a change and closes it, and StartVisio then shows whether the values were
 * really stored. Templates are files in a folder, so tests add their own before opening the sheet
 * or while it is open.
 */
#include <shlobj.h>

#include "baselib/settings/conversion_settings.h"
#include "baselib/settings/setting_files.h"
#include "baselib/ui/geometry.h"
#include "baselib/win/path.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/tool.h"

namespace {

using test::Dialog;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kSettingsFile[] =
    "user/AppData/Tolva Software/Continuous/Halvane/VL/SettingTemplate/Office/TolvaVisioAddinSetting.xml";

class Settings : public test::AddinFixture {
 protected:
  // The sheet is modal, so the change runs as the handler of the click that opens it. IDC_LAYERS
  // serves to recognise the right window. The handler must close the sheet, otherwise the click
  // never returns.
  void Edit(const std::function<void(const Dialog&)>& change, int button = IDOK) const {
    Click(L"TolvaPreferenceSetting", [&] {
      const Dialog sheet = Dialog::WithControl(IDC_LAYERS);
      change(sheet);
      sheet.Close(button);
    });
  }

  int Flags() const { return visio_->Addin().Get(L"GetSettings").ToInt(); }

  // The file name without its extension is the name shown in the list. The version is written
  // without its point, so 14 means PDF 1.4.
  static void AddTemplate(const std::wstring& name, int pdf_version) {
    const auto document = CreateDataExchange(JoinPath(GetSettingTemplateFolder(ProductCode::Editor), name + L".xml"));
    document->WriteInt("General", "PDFVersion", pdf_version);
    WriteSettingDescription(document, L"About " + name);
    ASSERT_TRUE(SaveDataExchange(document));
  }
};

TEST_F(Settings, ChangesSurviveARestartAndReachTheJob) {
  AddTemplate(L"Mine", 17);
  // The folder browser lists every folder on the way, and loses it in a temporary folder that others are changing.
  const std::wstring out = L"C:\\HalvaneTestOutput";
  const std::wstring pdf = out + L"\\Plan.pdf";
  // A file already stands at the target, so the run depends on the choice to overwrite. The
  // read-only attribute set next does not stop Windows from creating files in a folder.
  ASSERT_TRUE(EnsureFolderExists(out) && CopyFileW(L"Plan.drawing", pdf.c_str(), FALSE));
  SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_READONLY);
  Edit([&out](const Dialog& sheet) {
    EXPECT_EQ(sheet.Title(), L"Tolva Quorvel Desk Add-in");
    sheet.TakePicture("settings");
    sheet.Select(IDC_TEMPLATE, L"Mine");
    EXPECT_EQ(sheet.Text(IDC_DESCRIPTION), L"About Mine");
    sheet.Press(IDC_BROWSE);
    const Dialog browser = Dialog::WithText(L"Browse for Folder");
    // TRUE says that the last argument is a path and not an item list.
    SendMessageW(browser.Handle(), BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(out.c_str()));
    browser.Close(IDOK);
    test::WaitUntil([&] { return sheet.Text(IDC_TARGET_FOLDER) == out; }, "the chosen folder");
    // Choosing another entry and going back proves that the browsed folder stays in the list.
    sheet.Select(IDC_TARGET_FOLDER, L"Prompt for file name");
    sheet.Select(IDC_TARGET_FOLDER, out);
    sheet.Select(IDC_FILE_EXISTS, L"Overwrite existing file");
    sheet.Select(IDC_LAYERS, L"Retain All");
    for (int box : {IDC_VIEW_RESULT, IDC_ADD_DOC_INFO, IDC_BOOKMARKS, IDC_TAGGED})
      sheet.Click(box);
  });
  // Against the defaults, 0x2000000D, the bits 0x2000000C are gone and 0x80000 is new, which
  // leaves 0x80001.
  EXPECT_EQ(Flags(), 0x80001);
  EXPECT_THAT(visio_->invalidated, ElementsAre(L""));

  StartVisio();
  Click(L"TolvaCreateButton", ConfirmPages);
  // The job carries the same value with 0x10000000 added.
  EXPECT_THAT(ConverterLog(), HasSubstr("flags=10080001 mode=1 host=1\nsetting=Mine in Mine.xml"));
  // The scratch folder may lie on another volume, where a move works only if copying is allowed.
  ASSERT_TRUE(MoveFileExW(pdf.c_str(), L"Moved.pdf", MOVEFILE_COPY_ALLOWED));
  EXPECT_THAT(test::ToolOutput({"pdfinfo", folder_.Path("Moved.pdf")}), testing::Not(HasSubstr("Title")));
  Edit([&out](const Dialog& sheet) {
    EXPECT_EQ(sheet.Text(IDC_TEMPLATE), L"Mine");
    EXPECT_EQ(sheet.Text(IDC_TARGET_FOLDER), out);
    EXPECT_EQ(sheet.Text(IDC_LAYERS), L"Retain All");
    EXPECT_FALSE(sheet.IsChecked(IDC_VIEW_RESULT));
  });
}

TEST_F(Settings, CancelSavesNothingAndAnAlteredFileGivesTheDefaults) {
  const auto untick = [](const Dialog& sheet) { sheet.Click(IDC_VIEW_RESULT); };
  Edit(untick, IDCANCEL);
  EXPECT_FALSE(Exists(kSettingsFile));
  Edit(untick);
  EXPECT_EQ(Flags(), 0x20000005);

  std::string text = folder_.Read(kSettingsFile);
  // Both texts are ten characters long and the file stays well-formed, so a parsing error cannot
  // be why it is refused.
  folder_.Write(kSettingsFile, text.replace(text.find("AddTag=\"1\""), 10, "AddTag=\"0\""));
  StartVisio();
  Edit([](const Dialog&) {});
  // The 8 that unticking the result view had removed is back: 0x20000005 + 8 = 0x2000000D. One
  // altered value therefore discards the whole file, not just that value.
  EXPECT_EQ(Flags(), 0x2000000D);
}

TEST_F(Settings, TemplateDecidesWhichOptionsAreOpen) {
  AddTemplate(L"Old", 14);
  AddTemplate(L"Layered", 15);
  const struct {
    const wchar_t* name;
    bool layers;
    bool tags;
  } kCases[] = {{L"PDF/A-1b", false, true},
                {L"USPTO", false, true},
                {L"Old", false, true},
                {L"Layered", true, true},
                {L"PDF/UA-1", false, false}};
  Edit([&kCases](const Dialog& sheet) {
    EXPECT_THAT(sheet.Items(IDC_TEMPLATE), ElementsAre(L"High Quality Print", L"Layered", L"Old", L"PDF/A-1b",
                                                       L"PDF/UA-1", L"Smallest File Size", L"Standard", L"USPTO"));
    // Cleared once at the start, so that a tick seen later can only come from the template.
    sheet.Click(IDC_TAGGED);
    for (const auto& row : kCases) {
      // Each row starts from a template that allows layers, because a fallback to "Flatten All"
      // would otherwise carry over from the row before. Layers arrived with PDF 1.5, hence 14
      // closes the option and 15 opens it.
      sheet.Select(IDC_TEMPLATE, L"Layered");
      sheet.Select(IDC_LAYERS, L"Retain All");
      sheet.Select(IDC_TEMPLATE, row.name);
      EXPECT_EQ(sheet.IsEnabled(IDC_LAYERS), row.layers) << row.name;
      EXPECT_EQ(sheet.Text(IDC_LAYERS), row.layers ? L"Retain All" : std::wstring(L"Flatten All")) << row.name;
      EXPECT_EQ(sheet.IsEnabled(IDC_TAGGED), row.tags) << row.name;
      // PDF/UA needs tags, so its row expects the box ticked and locked, while the others leave it
      // open and clear.
      EXPECT_EQ(sheet.IsChecked(IDC_TAGGED), !row.tags) << row.name;
    }
  });
}

TEST_F(Settings, ProfileManagerIsStartedAndMayChooseATemplate) {
  constexpr UINT kChooseTemplate = 2224;
  Install("program-standin.exe", "editor/ProfileConsole.exe");
  Edit([this](const Dialog& sheet) {
    // The program is given the handle of the panel that holds the list, and its answer comes back
    // as a message to that same panel.
    HWND panel = GetParent(sheet.Control(IDC_TEMPLATE));
    sheet.Press(IDC_EDIT_TEMPLATE);
    EXPECT_THAT(ParametersOf("editor/ProfileConsole.exe"),
                HasSubstr("/ST Standard /C Standard /WIN " + std::to_string(HandleToLong(panel)) +
                          " /R /SW 3/HideDocInfo /PDFUA"));
    AddTemplate(L"Added", 0);
    // With the added one there are seven templates, at positions 0 to 6, so these are the nearest
    // values outside. They are answered with 1 as well, but the selection stays.
    for (LPARAM position : {-1, 7})
      EXPECT_EQ(SendMessageW(panel, kChooseTemplate, 0, position), 1);
    EXPECT_EQ(sheet.Text(IDC_TEMPLATE), L"Standard");
    // "Added" sorts before "High Quality Print" and takes position 0, though it was written after
    // the sheet opened.
    SendMessageW(panel, kChooseTemplate, 0, 0);
    EXPECT_EQ(sheet.Text(IDC_TEMPLATE), L"Added");
    EXPECT_EQ(sheet.Text(IDC_DESCRIPTION), L"About Added");
  });
}

TEST_F(Settings, MirroredSheetPutsThePanelsOnTheirPlaces) {
  InstallRightToLeftLanguage();
  StartVisio();
  Edit([](const Dialog& sheet) {
    EXPECT_TRUE(sheet.IsMirrored());
    EXPECT_EQ(sheet.Text(IDC_BROWSE), L"استعراض");
    EXPECT_EQ(sheet.Text(IDC_BOOKMARKS), L"إنشاء إشارات مرجعية");
    // In a mirrored window x runs from the right, so a panel placed without regard to that would
    // land on the wrong side. Comparing screen rectangles shows it.
    EXPECT_EQ(WindowRect(GetParent(sheet.Control(IDC_BROWSE))), WindowRect(sheet.Control(IDC_GENERAL_PLACE)));
    EXPECT_EQ(WindowRect(GetParent(sheet.Control(IDC_LAYERS))), WindowRect(sheet.Control(IDC_OPTIONS_PLACE)));
    sheet.TakePicture("settings-rtl");
  });
}

}  // namespace
