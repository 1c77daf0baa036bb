/*
 * Gives a test its own folders, registry values, editor installation and registered add-in. SetUp
 * puts these in place before StartVisio, where the host connects and opens the drawing. The other
 * methods change this setting for one test or read what a conversion left in the scratch folder.
 * TearDown ends the host before it unregisters the add-in and closes OLE.
 */
#include "tests/addin/addin_fixture.h"

#include "addin/converter/converter_api.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/loaded_module.h"
#include "baselib/win/path.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace test {
namespace {

// The conversion tests rely on this order: Frame, the background, is page 1 counting from 0, so
// East is page 2 and West page 4. The title goes beyond Latin letters and the company has an
// ampersand, and both must reach the PDF unchanged.
constexpr char kDrawing[] = R"(Title Häfen 港
Subject Harbour works
Creator Ines Varga
Keywords quay, crane
Description Second draft
Company Varga & Sons
Manager Olu Bako
Category Civil
page North
text 72 500 20 north quay
background Frame
box 36 36 720 540
page East
text 72 500 20 east basin
page South
text 72 500 20 south gate
page West
text 72 500 20 west yard
)";

}  // namespace

std::wstring AddinDllPath() {
  return WindowsPath(BuildPath("bin/TolvaVisioAddin.dll"));
}

HRESULT CallAddinExport(const char* name) {
  // The DLL is held for this call alone, as StartVisio asserts that it is not loaded.
  const LoadedModule addin = LoadedModule::Load(AddinDllPath());
  auto* entry = addin.Find<HRESULT()>(name);
  return entry ? entry() : E_FAIL;
}

void AddinFixture::SetUp() {
  // COM reads the classes past any substitute.
  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  ASSERT_HRESULT_SUCCEEDED(OleInitialize(nullptr));
  SetCurrentDirectoryW(Path("").c_str());
  for (const wchar_t* name : {L"AppData", L"Personal"}) {
    const std::wstring place = Path("user") + L"\\" + name;
    ASSERT_TRUE(EnsureFolderExists(place));
    WriteRegistryValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                       name, place);
  }
  ASSERT_TRUE(EnsureFolderExists(Path("user/Temp")));
  // machine_temp_ took the old value when the fixture was constructed, so TearDown can put it
  // back.
  SetEnvironmentVariableW(L"TMP", Path("user/Temp").c_str());

  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"InstallPath", Path("editor"));
  WriteRegistryValue(HKEY_LOCAL_MACHINE, kEditorKey, L"InstallAppName", L"Editor.exe");
  Install("program-standin.exe", "editor/Editor.exe");
  Install("PdfEngineHost_x64.dll", "editor/Plugins/Halvane/x64/PdfEngineHost_x64.dll");
  for (const std::string& name : ListFolder(BuildPath("install/Setting")))
    folder_.Write("editor/Setting/" + name, ReadWholeFile(BuildPath("install/Setting/" + name)));
  // Environment variables outlast a test in the same process, so the behaviour is set back here.
  SetConverter(L"normal");

  folder_.Write("Plan.drawing", kDrawing);
  ASSERT_HRESULT_SUCCEEDED(CallAddinExport("DllRegisterServer"));
  StartVisio();
}

void AddinFixture::TearDown() {
  visio_.reset();
  EXPECT_HRESULT_SUCCEEDED(CallAddinExport("DllUnregisterServer"));
  SetEnvironmentVariableW(L"TMP", machine_temp_.c_str());
  // Windows does not delete a folder that is a process's current one, so the scratch folder has to
  // be left.
  SetCurrentDirectoryW(SystemFolder().c_str());
  OleUninitialize();
}

void AddinFixture::StartVisio() {
  // Without this, make_unique would build the new host before the old one is released, and the
  // check below would find the add-in still loaded.
  visio_.reset();
  ASSERT_EQ(GetModuleHandleW(AddinDllPath().c_str()), nullptr) << "the add-in was not unloaded";
  visio_ = std::make_unique<standin::VisioHost>();
  visio_->Connect();
  visio_->Open(Path("Plan.drawing"));
}

void AddinFixture::Install(const std::string& built, const std::string& name) const {
  folder_.Write(name, ReadWholeFile(BuildPath("bin/" + built)));
}

void AddinFixture::InstallRightToLeftLanguage() const {
  folder_.Write("editor/Lang/ar-AE/kzmhalvanelang_ar-AE.xml", ReadWholeFile(SourcePath("tests/addin/arabic_pack.xml")));
  const std::wstring key = GetProductRegistryKey(true) + L"Preferences\\Languages";
  WriteRegistryValue(HKEY_CURRENT_USER, key, L"nChooseLan", L"1");
  WriteRegistryValue(HKEY_CURRENT_USER, key, L"langid", L"49002");
}

void AddinFixture::InstallMailClient() const {
  WriteRegistryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Mail", L"", L"Recorder");
  WriteRegistryValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Mail\\Recorder", L"DllPath",
                     WindowsPath(BuildPath("bin/standin_mapi.dll")));
  SetEnvironmentVariableW(L"HALVANE_MAIL_RECORD", Path("mail.log").c_str());
}

void AddinFixture::SetConverter(const std::wstring& behaviour) {
  SetEnvironmentVariableW(L"STANDIN_CONVERTER", behaviour.c_str());
}

// The name carries a thread number, so this must be called on the thread that ran the add-in.
std::string AddinFixture::AddinLog() const {
  return folder_.Read("user/AppData/Tolva Software/Continuous/Tolva Halvane/Halvane-Log/VisioAddin" +
                      std::to_string(GetCurrentThreadId()) + ".log");
}

std::string AddinFixture::TextOf(const std::string& pdf) const {
  std::string text = ToolOutput({"pdftotext", folder_.Path(pdf), "-"});
  // A page that reads "north quay", line end, form feed becomes "north quay\f".
  std::erase(text, '\n');
  return text;
}

std::string AddinFixture::ParametersOf(const std::string& name) const {
  WaitUntil([&] { return Exists(name + ".log"); }, name);
  const std::string parameters = folder_.Read(name + ".log");
  // Removed so that the next call waits for a new start of the program.
  DeleteFileW(Path(name + ".log").c_str());
  return parameters;
}

void AddinFixture::Click(const std::wstring& id, std::function<void()> user) const {
  // The driver is there before the click and outlives it, because the dialogs open while Click is
  // running.
  const DialogDriver driver(std::move(user));
  visio_->Click(id);
}

void AddinFixture::AutomateOutput(const std::string& name, uint32_t more_flags) const {
  visio_->Addin().Get(L"SetSettings", {static_cast<int>(job_flag::kFromAutomation | more_flags)});
  visio_->Addin().Get(L"SetPDFPath", {Path(name)});
}

}  // namespace test
