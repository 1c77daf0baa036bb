#include "addin/conversion/common_interface.h"
#include "addin/converter/converter_api.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/tool.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

constexpr char kPlugins[] = "editor/Plugins/Halvane/x64/";
constexpr wchar_t kPrinterKey[] = L"System\\CurrentControlSet\\Control\\Print\\Printers\\Tolva Quorvel Desk Printer";
const std::wstring kPolicyKey = L"Software\\Policies\\Tolva\\QuorvelDesk";
constexpr wchar_t kBox[] = L"TolvaBoxDriveButton";
constexpr wchar_t kIManage[] = L"TolvaIManageButton";
constexpr wchar_t kSharePoint[] = L"TolvaSharePointButton";
constexpr wchar_t kNetDocuments[] = L"TolvaNetDocmentsButton";
constexpr wchar_t kOpenText[] = L"TolvaOpenTextDriveButton";

const struct {
  const wchar_t* button;
  const wchar_t* plugin;
  const char* call;
} kServices[] = {
    {kIManage, L"iManageWork", "ImanageWork_SaveAsDocToWorkSite TolvaECMFiles\\Plan.pdf view=1 source=Plan.drawing"},
    {kSharePoint, L"SharePointLink", "SaveFileToSharePoint TolvaECMFiles\\Plan.pdf view=1"},
    {kNetDocuments, L"NdOffice", "ECMinterface_Ndoffice_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaOneDriveButton", L"OneDrive", "ECMinterface_OneDrive_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaGoogleDriveButton", L"GoogleDrive", "ECMinterface_GoogleDrive_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {kBox, L"BoxPlugin", "ECMinterface_Box_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaDropboxDriveButton", L"DropboxPlugin", "ECMinterface_Dropbox_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {kOpenText, L"OpenText", "ECMinterface_OpenText_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaDMSforlegalButton", L"DMSforLegal", "ECMinterface_Dmsforlegal_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaShareFileButton", L"ShareFile", "ECMinterface_ShareFile_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
    {L"TolvaOneDriveBussinessButton", L"OneDriveForBusiness",
     "ECMinterface_OneDriveBusiness_SaveAs TolvaECMFiles\\Plan.pdf view=8"},
};

class FollowUp : public test::AddinFixture {
 protected:
  void SetUp() override {
    AddinFixture::SetUp();
    // The variable belongs to the process, so a failure set by one test would otherwise carry over
    // into the next.
    SetFailing(L"");
  }

  static void SetFailing(const wchar_t* entries) { SetEnvironmentVariableW(L"STANDIN_FAILING", entries); }

  // The calls since the last look.
  std::string TakeCalls() const {
    // The log is missing when no call was made since the last look, and that counts as empty.
    // Deleting it afterwards makes the next look start afresh, so some tests call this only to
    // discard what the setup or a menu request logged.
    const std::string calls = Exists("plugin.log") ? folder_.Read("plugin.log") : "";
    DeleteFileW(Path("plugin.log").c_str());
    return calls;
  }

  void UnloadByPolicy(const wchar_t* plugin_file) const {
    // The value name is fixed, so a second call in the same test replaces the first plug-in
    // instead of adding one.
    WriteRegistryValue(HKEY_LOCAL_MACHINE, kPolicyKey + L"\\Plugins", L"1", plugin_file);
  }

  void InstallRightsManagement() const {
    for (const std::string name : {"RmsBridge.dll", "YPDFRMS.dll"})
      Install("plugin-standin.dll", kPlugins + name);
    // The service's order differs from the menu's, which ignores case: Alpha becomes Menu0Button0,
    // but the service still knows it as template 1.
    folder_.Write("rms.txt", "issuer Acme\ntemplate beta\ntemplate Alpha\n");
  }

  void Choose(
      const std::wstring& id, std::function<void()> user = [] {}) const {
    // The callback returns only when its dialogs are closed, so the driver is created before it
    // and lives until it is done. The default answer does nothing and suits clicks that should
    // open no dialog.
    const test::DialogDriver driver(std::move(user));
    visio_->Callback(L"OnClickTolvaRedacted", id);
  }
};

class Upload : public FollowUp {
 protected:
  void SetUp() override {
    FollowUp::SetUp();
    for (const std::string name : {"EcmBridge_x64.dll", "iManageBridge_x64.dll", "SharePointBridge_x64.dll"})
      Install("plugin-standin.dll", kPlugins + name);
    Install("plugin-standin.dll", "editor/WebView/x64/WebView2Loader.dll");
    // Without this printer entry an upload click stops with a message before it asks for the
    // pages.
    WriteRegistryValue(HKEY_LOCAL_MACHINE, kPrinterKey, L"Port", L"FILE:");
    WriteRegistryValue(HKEY_LOCAL_MACHINE, kPrinterKey, L"Print Processor", L"WinPrint");
    WriteRegistryValue(HKEY_LOCAL_MACHINE, kPrinterKey, L"Datatype", L"RAW");
    for (const auto& service : kServices)
      SetLoadBehavior(service.plugin, 3);
  }

  static void SetLoadBehavior(const std::wstring& plugin, uint32_t value) {
    WriteRegistryValue(HKEY_CURRENT_USER,
                       GetProductRegistryKey(true) + L"plugins\\Installed\\TolvaInnerPlugin" + plugin, L"LoadBehavior",
                       value);
  }

  std::vector<std::string> TemporaryFiles() const { return test::ListFolder(folder_.Path("user/Temp/TolvaECMFiles")); }
};

TEST_F(Upload, EveryServiceGetsThePdfThroughItsOwnEntry) {
  for (const auto& service : kServices) {
    SCOPED_TRACE(service.call);
    // A PDF left by the previous service would otherwise pass for this one's.
    DeleteFileW(Path("uploaded.pdf").c_str());
    Click(service.button, ConfirmPages);
    // Only the end is compared, because a plug-in may log its start-up or login before the upload.
    EXPECT_THAT(TakeCalls(), EndsWith(service.call + std::string("\n")));
    EXPECT_THAT(folder_.Read("uploaded.pdf"), HasSubstr("(north quay)"));
  }
  EXPECT_FALSE(Exists("editor/Editor.exe.log")) << "viewing is the plug-in's job";
  visio_->Disconnect();
  for (const wchar_t* name :
       {L"EcmBridge_x64.dll", L"iManageBridge_x64.dll", L"SharePointBridge_x64.dll", L"WebView2Loader.dll"})
    EXPECT_EQ(GetModuleHandleW(name), nullptr) << name;
}

TEST_F(Upload, IManageLogsInOnceAndItsNameStaysInTheFolder) {
  // The first click runs Init and a failing Login. The two later clicks then log one Login and two
  // SaveAs calls: Init is not repeated, a failed login is tried again, and a successful one is
  // kept.
  SetFailing(L"ImanageWork_Login");
  Click(kIManage, ConfirmPages);
  EXPECT_EQ(TakeCalls(), "ImanageWork_Init\nImanageWork_Login\n");
  SetFailing(L"");
  // Were the name taken as a path, the PDF would be moved there and deleted, and the folder's time would change.
  folder_.Write("user/outside/mark", "");
  // Set after the mark is written, because adding a file changes the folder's time as well.
  test::ToolOutput({"touch", "-d", "@1000000", folder_.Path("user/outside")});
  for (const wchar_t* name : {L"12345", L"..\\..\\outside\\escaped"}) {
    SetEnvironmentVariableW(L"STANDIN_DOCUMENT_NAME", name);
    Click(kIManage, ConfirmPages);
    EXPECT_THAT(TemporaryFiles(), ElementsAre());
  }
  EXPECT_EQ(test::ToolOutput({"stat", "-c", "%Y", folder_.Path("user/outside")}), "1000000\n");
  // The pattern must match the whole log, so a second login or another Init would fail it.
  EXPECT_THAT(TakeCalls(), testing::MatchesRegex("ImanageWork_Login\nImanageWork_SaveAs.*\nImanageWork_SaveAs.*\n"));
}

TEST_F(Upload, SharePointIsToldOnlyOfASourceOnTheWeb) {
  // The stand-in converter cannot read from the web.
  SetConverter(L"garbage");
  // The first case shows that the scheme is recognised in capitals and that only the last
  // extension is replaced: Plan.v2.vsdx becomes Plan.v2.pdf. The second is a local path with a
  // folder named http, which must not count as the web, so no source is passed.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"HTTPS://site.example/Plan.v2.vsdx", "Plan.v2.pdf view=1 source=HTTPS://site.example/Plan.v2.vsdx\n"},
      {Path("http/Plan.vsdx"), "Plan.pdf view=1\n"}};
  for (const auto& [name, call] : cases) {
    visio_->document->full_name = name;
    Click(kSharePoint, ConfirmPages);
    EXPECT_EQ(TakeCalls(), "SaveFileToSharePoint TolvaECMFiles\\" + call);
  }
}

TEST_F(Upload, SwitchesAndPolicyHideOrDisableButtons) {
  SetLoadBehavior(L"BoxPlugin", 2);
  // This switch hides Box but not OpenText, which stays visible with the same value 2.
  SetLoadBehavior(L"OpenText", 2);
  // The policy outranks the switch: iManage still has the 3 from the setup and is hidden all the
  // same.
  UnloadByPolicy(L"IMANAGE9.KPX");
  SetFailing(L"ECMinterface_Ndoffice_GetServiceSta");
  EXPECT_FALSE(visio_->IsVisible(kBox));
  EXPECT_FALSE(visio_->IsVisible(kIManage));
  EXPECT_TRUE(visio_->IsVisible(kOpenText));
  EXPECT_FALSE(visio_->IsEnabled(kNetDocuments));
  EXPECT_TRUE(visio_->IsEnabled(kSharePoint));

  // With the internet disabled, only the button listed as an exception stays visible, and even
  // that one cannot be clicked.
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"bDisableInternet", L"1");
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kPolicyKey + L"\\Preferences\\InternetConnectionExcepMenu",
                     L"TolvaInnerPluginOpenText", 1);
  for (const auto& service : kServices) {
    // This compares pointers, not text. It works because the table holds the kOpenText array
    // itself; a literal with the same letters in the table could have another address.
    EXPECT_EQ(visio_->IsVisible(service.button), service.button == kOpenText) << service.button;
    EXPECT_FALSE(visio_->IsEnabled(service.button));
  }
}

TEST_F(Upload, WhatIsMissingOrFailsIsReported) {
  WriteRegistryValue(HKEY_CURRENT_USER, L"SOFTWARE\\Tolva Software\\Halvane", L"EnableLog", 1);
  StartVisio();
  // These messages come after the pages are confirmed, unlike those for the missing printer and
  // web component below. The message is captured by value because the returned lambda outlives
  // this call.
  const auto fails_with = [](const wchar_t* message) {
    return [message] {
      ConfirmPages();
      Answer(message, IDOK);
    };
  };
  DeleteFileW(Path(kPlugins + std::string("iManageBridge_x64.dll")).c_str());
  Click(kIManage, fails_with(L"Can't find iManageBridge_x64.dll."));
  // A library that loads but lacks the expected entries is reported as if its file were missing.
  Install("PdfEngineHost_x64.dll", kPlugins + std::string("EcmBridge_x64.dll"));
  Click(kBox, fails_with(L"Can't find EcmBridge_x64.dll."));
  SetConverter(L"fail -122");
  Click(kSharePoint, fails_with(L"An error occurred while creating the PDF file."));
  // None of the three failures got as far as calling a plug-in.
  EXPECT_EQ(TakeCalls(), "");
  SetConverter(L"normal");
  SetFailing(L"SaveFileToSharePoint");
  // When the plug-in's own entry fails, no message box is expected; the failure is looked for in
  // the log instead.
  Click(kSharePoint, ConfirmPages);

  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPrinterKey);
  Click(kBox, [] { Answer(L"Can't find Tolva Quorvel Desk Printer.", IDOK); });
  visio_->Disconnect();
  EXPECT_THAT(AddinLog(),
              testing::ContainsRegex("through SaveFileToSharePoint failed.*\n.*through SaveFileToSharePoint failed"));

  // The printer entry is still deleted at this point, so the message also shows that the web
  // component is checked before the printer.
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"InstallPath", L"");
  StartVisio();
  Click(kBox, [] { Answer(L"The web component not found.", IDOK); });
}

class Protection : public FollowUp {
 protected:
  void SetUp() override {
    FollowUp::SetUp();
    InstallRightsManagement();
    AutomateOutput("Out.pdf");
  }

  // Requests the menu XML and returns what the XPath finds, without quotes and newlines, so two
  // ids read " id=A id=B". The request also renews the list that later clicks are resolved
  // against, and some tests call it for that alone.
  std::string Menu(const std::string& xpath = "//@id") const {
    const std::wstring xml = visio_->Callback(L"RedactedMenuContent", L"dynamic").ToText();
    std::string found = test::ToolOutput({"xmllint", "--xpath", xpath, "-"}, WideToUtf8(xml));
    std::erase_if(found, [](char letter) { return letter == '\n' || letter == '"'; });
    return found;
  }
};

TEST_F(Protection, ClickAppliesTheTemplateThatTheLastMenuNames) {
  EXPECT_EQ(Menu(), " id=TolvaRedactStandardButton id=TolvaRedactMenu id=Menu0Button0 id=Menu0Button1");
  // An issuer and a template that would break careless XML: markup characters, a control character
  // and a name of 100000 letters. The two issuers after it share one name and can be told apart
  // only by index.
  folder_.Write("rms.txt",
                "issuer R&D \"<lab>\"\ntemplate \x01" + std::string(100000, 'x') +
                    "\nissuer Acme\ntemplate Secret\ntemplate internal\nissuer Acme\ncustom Zed\ncustom mine\n");
  // The ampersand is doubled because a ribbon label takes a single one as the mark of an access
  // key. The quotes would be missing here in any case, since Menu strips them.
  EXPECT_EQ(Menu("string(//*[@id='Menu0']/@label)"), "R&&D <lab>");
  // Zed and mine are listed under the second Acme but appear in the menus of both, while Secret
  // and internal stay with the first.
  EXPECT_EQ(Menu("//*[@id='Menu1']/*/@id"),
            " id=Menu1Button0 id=Menu1Button1 id=separatorMessage1 id=CustomMenu1Button0 id=CustomMenu1Button1");
  EXPECT_EQ(Menu("//*[@id='Menu2']/*/@id"), " id=CustomMenu2Button0 id=CustomMenu2Button1");

  TakeCalls();
  // Ids that match no entry: an unknown name, a button and a menu one past the last, a negative
  // number and no numbers at all.
  for (const wchar_t* id : {L"Unknown", L"Menu1Button2", L"Menu3Button0", L"Menu-1Button0", L"MenuButton"})
    Choose(id);
  EXPECT_EQ(TakeCalls(), "");
  // The prefix is accepted and ignored. Sorted without case, internal comes before Secret and so
  // is button 0, but the service receives its own index for it, 1.
  Choose(L"Tol-Menu1Button0", ConfirmPages);
  EXPECT_EQ(TakeCalls(), "SetProtectionMode 1\nRMSEncrypt Acme[1] internal[1] custom=0\n");
  EXPECT_EQ(folder_.Read("Out.pdf"), "protected");
  EXPECT_THAT(ParametersOf("editor/Editor.exe"), HasSubstr("Out.pdf"));
  // The flag must not outlast the click, or later jobs would count as coming from the template
  // menu.
  EXPECT_EQ(visio_->Addin().Get(L"GetSettings").ToInt() & job_flag::kFromTemplateMenu, 0u);

  AutomateOutput("Custom.pdf");
  // mine sorts before Zed, so button 1 is Zed, which is custom template 0 for the service.
  Choose(L"CustomMenu2Button1", ConfirmPages);
  EXPECT_THAT(TakeCalls(), EndsWith("RMSEncrypt Acme[2] Zed[0] custom=1\n"));
  ParametersOf("editor/Editor.exe");
}

TEST_F(Protection, FailureLeavesNoClearPdfAndKeepsTheOldOne) {
  Menu();
  folder_.Write("Out.pdf", "old");
  SetFailing(L"RMSEncrypt");
  Choose(L"Menu0Button0", [] {
    ConfirmPages();
    Answer(L"do you want to replace it?", IDYES);
    Answer(L"An error occurred while creating the PDF file.", IDOK);
  });
  EXPECT_EQ(folder_.Read("Out.pdf"), "old");
  Choose(L"Menu0Button0", [] { test::Dialog::WithControl(IDC_ALL_PAGES).Close(IDCANCEL); });
  EXPECT_EQ(folder_.Read("Out.pdf"), "old");

  // The converter now delivers to a path other than the one asked for. The unprotected PDF must be
  // gone from there too, and RMSEncrypt is still set to fail.
  SetConverter(L"retarget " + Path("Other.pdf"));
  AutomateOutput("New.pdf");
  Choose(L"Menu0Button0", [] {
    ConfirmPages();
    Answer(L"An error occurred while creating the PDF file.", IDOK);
  });
  EXPECT_FALSE(Exists("Other.pdf") || Exists("New.pdf") || Exists("editor/Editor.exe.log"));
}

TEST_F(Protection, DrawingIsNotSavedAgainstTheUsersAnswer) {
  Menu();
  visio_->document->saved = false;
  Choose(L"Menu0Button0", [] {
    ConfirmPages();
    // Cancelling must end the job with the drawing still marked as unsaved.
    Answer(L"needs to be saved", IDCANCEL);
  });
  EXPECT_FALSE(visio_->document->saved);
}

TEST_F(Protection, FipsModeKeepsEveryControlFromTheService) {
  // Fetched before the mode is switched on, so that Menu0Button0 is a known id and its click is
  // stopped by the mode, not by an empty list.
  Menu();
  TakeCalls();
  WriteRegistryValue(HKEY_CURRENT_USER, GetProductRegistryKey(true), L"bFIPSMode", 1);
  Choose(L"Menu0Button0");
  Choose(L"TolvaRedactRMSButton");
  EXPECT_EQ(Menu(), " id=TolvaRedactStandardButton");
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(Protection, ButtonSignsInUnlessPolicyForbidsTheService) {
  // An unavailable service leaves a sign-in button in place of the templates.
  SetFailing(L"CheckRMSIsAvailable");
  EXPECT_EQ(Menu(), " id=TolvaRedactStandardButton id=TolvaRedactRMSButton");
  SetFailing(L"");
  TakeCalls();
  Choose(L"TolvaRedactRMSButton");
  // The click asks with silent=0 and reloads the templates. It then invalidates the dynamic menu,
  // so that Visio requests its content again.
  EXPECT_EQ(TakeCalls(),
            "CheckRMSIsAvailable silent=0\nGetIssuerCount silent=0\nGetTemplateCount 0 silent=0 reload=1\n");
  EXPECT_THAT(visio_->invalidated, ElementsAre(L"dynamic"));

  UnloadByPolicy(L"RmsLinkV2.kpx");
  EXPECT_EQ(Menu(), " id=TolvaRedactStandardButton");
  Choose(L"TolvaRedactRMSButton");
  EXPECT_EQ(TakeCalls(), "");
  Choose(L"TolvaRedactStandardButton", ConfirmPages);
  EXPECT_THAT(folder_.Read("Out.pdf"), HasSubstr("(north quay)"));
}

TEST_F(Protection, LibraryWithoutItsEntriesOffersNothing) {
  Install("PdfEngineHost_x64.dll", kPlugins + std::string("RmsBridge.dll"));
  // Unlike a service that is merely unavailable, a library without entries does not even get a
  // sign-in button.
  EXPECT_EQ(Menu(), " id=TolvaRedactStandardButton");
  Choose(L"TolvaRedactRMSButton");
  EXPECT_THAT(visio_->invalidated, ElementsAre());
}

class WholeRoad : public Upload {
 protected:
  // Nothing in Visio makes a mark, so the test enters one in the core that the DLL hands out.
  void EnterMark() const {
    // The using declaration makes a protected member nameable from here. The member pointer it
    // yields still belongs to ICommonInterface, so it can be applied to the real core without
    // casting that to Access.
    struct Access : ICommonInterface {
      using ICommonInterface::marks_by_document_;
    };
    // The add-in hands out its core as an address in decimal text. It is usable because the DLL
    // runs in this process, and only while the add-in stays connected.
    auto& core =
        *reinterpret_cast<ICommonInterface*>(std::stoll(visio_->Addin().Get(L"GetCommenInterfaceImp").ToText()));
    (core.*&Access::marks_by_document_)[core.getDocumentKey()][1] = std::make_unique<RedactionMark>();
    core.state().redact_by_color_only = true;
  }
};

// The wrapper document is not on this road: it takes working files, which the DLL's Visio host never names.
TEST_F(WholeRoad, FromRegistrationToRemovalInOneLoadOfTheDll) {
  // The test starts from an unregistered DLL, so what the fixture set up is undone first.
  visio_->Disconnect();
  ASSERT_HRESULT_SUCCEEDED(test::CallAddinExport("DllUnregisterServer"));
  InstallMailClient();
  InstallRightsManagement();
  folder_.Write("Plan.drawing", "page North\ntext 72 500 20 public\ntext 72 400 20 secret\nmark 60 385 200 45\n");
  ASSERT_HRESULT_SUCCEEDED(test::CallAddinExport("DllRegisterServer"));
  StartVisio();

  AutomateOutput("Plain.pdf");
  Click(L"TolvaCreateButton", ConfirmPages);
  EXPECT_EQ(TextOf("Plain.pdf"), "publicsecret\f");

  AutomateOutput("Mailed.pdf");
  Click(L"TolvaEmailButton", ConfirmPages);
  EXPECT_THAT(folder_.Read("mail.log"), testing::AllOf(HasSubstr("name=Mailed.pdf"), HasSubstr("content=%PDF-")));

  Click(kBox, ConfirmPages);
  EXPECT_EQ(TextOf("uploaded.pdf"), "publicsecret\f");

  // Entered only now, because the plain and the uploaded PDF above must still contain both texts.
  EnterMark();
  AutomateOutput("Redacted.pdf");
  Choose(L"TolvaRedactStandardButton", ConfirmPages);
  EXPECT_EQ(TextOf("Redacted.pdf"), "public\f");
  // Extracted text shows only what a page draws. This expands the streams and keeps unreferenced
  // objects, so the word would also be found in leftovers.
  EXPECT_THAT(test::ToolOutput({"qpdf", "--qdf", "--preserve-unreferenced", folder_.Path("Redacted.pdf"), "-"}),
              testing::Not(HasSubstr("secret")));

  AutomateOutput("Protected.pdf");
  // Called for its effect: without a menu Menu0Button0 would name nothing.
  visio_->Callback(L"RedactedMenuContent", L"dynamic");
  Choose(L"Menu0Button0", ConfirmPages);
  EXPECT_THAT(TakeCalls(), EndsWith("RMSEncrypt Acme[0] Alpha[1] custom=0\n"));
  EXPECT_EQ(folder_.Read("Protected.pdf"), "protected");
  EXPECT_THAT(ParametersOf("editor/Editor.exe"), HasSubstr("Protected.pdf"));

  visio_->Disconnect();
  for (const wchar_t* name : {L"TolvaVisioAddin.dll", L"PdfEngineHost_x64.dll", L"EcmBridge_x64.dll", L"RmsBridge.dll"})
    EXPECT_EQ(GetModuleHandleW(name), nullptr) << name;
  ASSERT_HRESULT_SUCCEEDED(test::CallAddinExport("DllUnregisterServer"));
  EXPECT_THROW(visio_->Connect(), std::runtime_error);
}

}  // namespace
