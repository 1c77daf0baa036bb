/*
 * Examines the built DLL and its life in a process: what the file exports and imports, what
 * registration writes and takes back, and whether the DLL unloads when it should. DllFile only
 * reads the file. RealMachine drops the registry redirection so that programs such as regsvr32 see
 * the same keys as the test, and unregisters the DLL before and after each test. Lifecycle
 * connects and disconnects the modelled Visio and asks for the module handle to learn whether the
 * DLL is still loaded.
 */
#include <set>
#include <sstream>

#include "addin/build_settings.h"
#include "addin/resources/visio_addin.h"
#include "baselib/product/registry_values.h"
#include "baselib/system/file_version.h"
#include "baselib/win/loaded_module.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"
#include "tests/addin/addin_fixture.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

using testing::HasSubstr;

// "KEY" and "KEY: NAME=VALUE" for everything under a key.
void ListTree(HKEY root, const std::wstring& path, std::set<std::wstring>& lines) {
  const RegistryKey key = RegistryKey::Open(root, path);
  if (!key)
    return;
  // A key without values gets a line of its own, or it would go unnoticed; a missing key adds
  // nothing. The default value has an empty name and appears as "KEY: =VALUE".
  if (key.ValueNames().empty())
    lines.insert(path);
  for (const std::wstring& name : key.ValueNames())
    lines.insert(path + L": " + name + L"=" + key.ReadText(name.c_str()).value_or(L""));
  for (const std::wstring& child : key.SubKeyNames())
    ListTree(root, path + L"\\" + child, lines);
}

std::wstring GuidText(REFGUID guid) {
  // The text takes 38 characters and a terminator, so 40 is enough.
  wchar_t text[40];
  StringFromGUID2(guid, text, std::size(text));
  return text;
}

// The last word of each line of `text` that starts with `start`.
std::vector<std::string> LastWords(const std::string& text, std::string_view start) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // In a line without blanks the search returns npos, and adding 1 wraps it to 0, so the whole
    // line is taken.
    if (line.starts_with(start))
      words.push_back(line.substr(line.find_last_of(" \t") + 1));
  }
  return words;
}

TEST(DllFile, HasFourExportsSystemImportsAVersionAndProtection) {
  const std::string headers =
      test::ToolOutput({"x86_64-w64-mingw32-objdump", "-p", test::BuildPath("bin/TolvaVisioAddin.dll")});
  // Every export has a line in the address table, and one with its name unless it is known by number only.
  EXPECT_THAT(LastWords(headers, "\t[ "),
              testing::ElementsAre("RVA", "RVA", "RVA", "RVA", "DllCanUnloadNow", "DllGetClassObject",
                                   "DllRegisterServer", "DllUnregisterServer"));

  std::vector<std::string> imports = LastWords(headers, "\tDLL Name:");
  // Import names keep whatever case they were linked with, so they are lowered before the
  // comparison.
  for (std::string& name : imports)
    CharLowerA(name.data());
  EXPECT_THAT(imports, testing::Contains("kernel32.dll"));
  // Any other import, such as a compiler's runtime library, would have to be installed along with
  // the add-in.
  EXPECT_THAT(imports, testing::Each(testing::AnyOfArray<std::string>(
                           {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "gdiplus.dll",
                            "kernel32.dll", "msi.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
                            "shlwapi.dll", "user32.dll", "version.dll", "winspool.drv"})));

  constexpr int kProtection = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA |
                              IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  // The three flags make 0x160. Further bits may be set, so 0x8160 would pass, but 0x140 lacks one
  // of the three and would fail.
  EXPECT_EQ(std::stoi(LastWords(headers, "DllCharacteristics").at(0), nullptr, 16) & kProtection, kProtection);
  EXPECT_NE(headers.find("PE File Base Relocations"), std::string::npos) << "without them it cannot be moved";

  EXPECT_THAT(WideToUtf8(GetFileVersionString(test::AddinDllPath())), testing::StartsWith(HALVANE_VERSION));
}

// Other programs see only the machine's real registry.
class RealMachine : public testing::Test {
 protected:
  void SetUp() override {
    // A null key ends the redirection of that root for this process.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      RegOverridePredefKey(root, nullptr);
    ASSERT_EQ(Regsvr32("/u"), 0) << "also when it is not registered";
  }
  void TearDown() override { Regsvr32("/u"); }

  static int Regsvr32(const std::string& option) {
    // The option "/s" only repeats the silent switch and therefore registers; "/u" unregisters.
    return test::RunTool({"regsvr32.exe", "/s", option, WideToUtf8(test::AddinDllPath())}).exit_code;
  }

  static std::vector<std::wstring> ClassKeyNames() {
    std::vector<std::wstring> names;
    // The empty name opens the root itself, where the ProgIDs are. Only direct children are
    // listed, which is enough to notice a key that was added or left behind.
    for (const wchar_t* parent : {L"", L"CLSID", L"Interface", L"TypeLib"}) {
      for (std::wstring& name : RegistryKey::Open(HKEY_CLASSES_ROOT, parent).SubKeyNames())
        names.push_back(std::move(name));
    }
    return names;
  }
};

TEST_F(RealMachine, RegistrationLeavesExactlyItsKeysAndThenNone) {
  const std::vector<std::wstring> before = ClassKeyNames();
  ASSERT_EQ(Regsvr32("/s"), 0);
  const std::wstring id = GuidText(__uuidof(VisioAddinVL));
  const std::wstring key = L"CLSID\\" + id;
  // The library's id is taken from the registry, so its line below cannot fail on the id. The
  // check that the id leads to the DLL's path is what gives it meaning.
  const std::wstring library = ReadRegistryWideString(HKEY_CLASSES_ROOT, key + L"\\TypeLib", L"");
  const std::wstring addins = L"Software\\Microsoft\\Visio\\Addins";
  const std::wstring entry = addins + L"\\VisioAddin.VisioAddinVL: ";
  const auto registered = [&] {
    std::set<std::wstring> lines;
    for (const wchar_t* path : {L"VisioAddin.VisioAddinVL", L"VisioAddin.VisioAddinVL.1", key.c_str()})
      ListTree(HKEY_CLASSES_ROOT, path, lines);
    ListTree(HKEY_LOCAL_MACHINE, addins, lines);
    return lines;
  };
  EXPECT_EQ(registered(), (std::set<std::wstring>{
                              L"VisioAddin.VisioAddinVL: =VisioAddinVL Class",
                              L"VisioAddin.VisioAddinVL\\CurVer: =VisioAddin.VisioAddinVL.1",
                              L"VisioAddin.VisioAddinVL.1: =VisioAddinVL Class",
                              L"VisioAddin.VisioAddinVL.1\\CLSID: =" + id,
                              key + L": =VisioAddinVL Class",
                              key + L"\\ProgID: =VisioAddin.VisioAddinVL.1",
                              key + L"\\VersionIndependentProgID: =VisioAddin.VisioAddinVL",
                              key + L"\\Programmable",
                              key + L"\\InprocServer32: =" + test::AddinDllPath(),
                              key + L"\\InprocServer32: ThreadingModel=Apartment",
                              key + L"\\TypeLib: =" + library,
                              key + L"\\Version: =1.0",
                              addins,
                              entry + L"Description=Tolva Halvane COM Add-in",
                              entry + L"FriendlyName=Tolva Halvane COM Add-in",
                              entry + L"LoadBehavior=3",
                          }));
  EXPECT_EQ(ReadRegistryWideString(HKEY_CLASSES_ROOT, L"TypeLib\\" + library + L"\\1.0\\0\\win64", L""),
            test::AddinDllPath());
  EXPECT_EQ(ClassKeyNames().size(), before.size() + 6) << "two ProgIDs, the class, its library and two interfaces";

  ASSERT_EQ(Regsvr32("/u"), 0);
  // The add-ins key itself stays; without entries it is a key with no values and shows as its bare
  // path.
  EXPECT_EQ(registered(), std::set<std::wstring>{addins});
  EXPECT_EQ(ClassKeyNames(), before);
}

TEST_F(RealMachine, ScriptDrivesTheAutomationMethods) {
  ASSERT_EQ(Regsvr32("/s"), 0);
  const std::wstring script = test::WindowsPath(test::SourcePath("tests/addin/automation.vbs"));
  std::string output = test::ToolOutput({"cscript.exe", "//nologo", WideToUtf8(script)});
  std::erase(output, '\r');
  // The last number is 0x10000018, the 24 from the second line with one high bit added.
  EXPECT_EQ(output, "first 0\nthen 24\nrange []\nlayers 1 0\nconverted 268435480\n");
}

class Lifecycle : public test::AddinFixture {
 protected:
  // Wine does not count a process's handles, but hands them out in order.
  static int OpenHandles() {
    int count = 0;
    // Handles are multiples of four, so this probes 2047 possible values and counts those the
    // system accepts. A handle of 0x2000 or above would be missed.
    for (uintptr_t value = 4; value < 0x2000; value += 4) {
      DWORD flags;
      count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
    }
    return count;
  }
};

TEST_F(Lifecycle, HundredRoundsWithTheLogOnNeitherHangNorLeak) {
  EXPECT_FALSE(Exists("user/AppData/Tolva Software/Continuous/Tolva Halvane"));
  // Written while the add-in is still connected; the first round unloads the DLL and loads it
  // again with the log on.
  WriteRegistryValue(HKEY_CURRENT_USER, L"SOFTWARE\\Tolva Software\\Halvane", L"EnableLog", 1);
  // Checking the built-in settings' signatures would be most of the time.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kEditorKey);
  const auto rounds = [this](int count) {
    for (int i = 0; i < count; ++i) {
      visio_->Disconnect();
      // If the DLL stayed loaded, the next Connect would reuse it and the rounds would test
      // nothing new.
      ASSERT_EQ(GetModuleHandleW(test::AddinDllPath().c_str()), nullptr);
      visio_->Connect();
      ASSERT_TRUE(visio_->Addin().Get(L"GetImage", {L"980"}).ToObject());
    }
  };
  // A few rounds first, so that handles opened once and then kept are already in the baseline.
  rounds(3);
  const int handles = OpenHandles();
  rounds(100);
  // The system's thread pool may have grown a little.
  EXPECT_LE(OpenHandles(), handles + 8);

  // The last log line is written as the DLL unloads, so the log is read only after that.
  visio_->Disconnect();
  const std::string log = AddinLog();
  EXPECT_THAT(log, HasSubstr("ICommonInterface::connect g_nVbaVersion: 16"));
  EXPECT_THAT(log, HasSubstr("COfficeCustomUI::AddTolvaTab ----- end -----"));
  EXPECT_THAT(log, testing::EndsWith("DllMain\r\n"));
}

// The entry point runs under the loader lock, so the log and the language wait for the first export that leads to work.
TEST_F(Lifecycle, LoadingAloneTouchesNoFileAndTheLogStillHasItsLines) {
  visio_->Disconnect();
  WriteRegistryValue(HKEY_CURRENT_USER, L"SOFTWARE\\Tolva Software\\Halvane", L"EnableLog", 1);
  const std::wstring path = test::AddinDllPath();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    HMODULE dll = LoadLibraryW(path.c_str());
    ASSERT_TRUE(dll);
    // Only the first round can check this, because it creates the log itself.
    if (round == 0) {
      EXPECT_FALSE(Exists("user/AppData/Tolva Software/Continuous/Tolva Halvane"));
    }
    auto* get_class = FindModuleEntry<decltype(DllGetClassObject)>(dll, "DllGetClassObject");
    ASSERT_TRUE(get_class);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(get_class(__uuidof(VisioAddinVL), IID_PPV_ARGS(&factory)), S_OK);
    // The factory's code is in the DLL, so it must be released before the library is freed.
    factory->Release();
    ASSERT_TRUE(FreeLibrary(dll));
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr);
    std::string log = AddinLog();
    std::erase(log, '\r');
    // One entry for loading and one for unloading. The first has to be kept in memory until the
    // class object is requested and the log may be opened.
    EXPECT_EQ(LastWords(log, "Debug"), (std::vector<std::string>{"DllMain", "DllMain"}));
  }
}

TEST_F(Lifecycle, SinkRefreshesTheRibbonAndMayOutliveTheAddin) {
  ASSERT_EQ(visio_->sinks.size(), 1u);
  visio_->FireEvent(standin::VisioModel::kWindowActivated);
  EXPECT_THAT(visio_->invalidated, testing::ElementsAre(L""));

  // This copy holds a reference of its own, so the sink survives when Disconnect empties the
  // model's list.
  Automation sink = visio_->sinks.begin()->second;
  const auto fire = [&sink](short code) { sink.Get(L"VisEventProc", {code, sink.get(), 0, 0, sink.get(), Variant()}); };
  // Another event code must not refresh the ribbon.
  fire(1);
  visio_->Disconnect();
  EXPECT_TRUE(visio_->sinks.empty());
  ASSERT_NE(GetModuleHandleW(test::AddinDllPath().c_str()), nullptr) << "the sink keeps its code loaded";
  fire(standin::VisioModel::kWindowActivated);
  // The one entry is from the first activation; neither code 1 nor the event after disconnecting
  // added another.
  EXPECT_EQ(visio_->invalidated.size(), 1u);

  sink = {};
  // COM keeps an unused DLL loaded until it is asked to free it, and the delay of 0 makes it do so
  // at once.
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(GetModuleHandleW(test::AddinDllPath().c_str()), nullptr);
}

TEST_F(Lifecycle, ConnectsAlsoWhenItCannotPublishItself) {
  visio_->Disconnect();
  // Set between the two calls, because the add-in publishes itself while it connects. The failure
  // leaves Addin() empty, but the ribbon must still work.
  visio_->failing_member = L"COMAddIns";
  visio_->Connect();
  EXPECT_FALSE(visio_->Addin());
  EXPECT_TRUE(visio_->IsEnabled(L"TolvaCreateButton"));
}

}  // namespace
