#include "baselib/product/installation.h"
#include "baselib/product/plugins.h"
#include "baselib/product/switches.h"
#include "baselib/product/updater.h"
#include "baselib/product/user_folders.h"
#include "baselib/win/wide_text.h"
#include "tests/baselib/installed_product.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/locations.h"

namespace {

using namespace test;
using enum ProductCode;
using Product = InstalledProduct;

TEST(Registry, A32BitKeyCountsOnlyWithoutItsNativeForm) {
  const std::wstring wow = L"SOFTWARE\\Wow6432Node\\Sample";
  SetUserValue(wow, L"Name", L"32-bit");
  SetMachineValue(L"SOFTWARE\\Sample", L"Name", L"another root");
  EXPECT_EQ(ReadRegistryValueText(HKEY_CURRENT_USER, wow, L"Name"), L"32-bit");
  SetUserValue(L"SOFTWARE\\Sample", L"Other", 7u);
  // Once the native key exists, the 32-bit key is passed over as a whole: Name is absent from the
  // native key, and the value under Wow6432Node does not fill the gap.
  EXPECT_EQ(ReadRegistryValueText(HKEY_CURRENT_USER, wow, L"Name"), std::nullopt);
  EXPECT_EQ(ReadRegistryValueText(HKEY_CURRENT_USER, wow, L"Other"), L"7");
}

TEST(Registry, ValuesAreReadByTypeAndSize) {
  const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, L"Sample");
  const std::wstring long_text(5000, L'x');
  // Five bytes hold two whole UTF-16 units and half of a third, so the text is read back as "ab":
  // the odd byte is dropped and no terminator is needed.
  ASSERT_TRUE(key.WriteText(L"Long", long_text) && key.WriteText(L"Zero", L"0") &&
              key.Write(L"Unterminated", REG_SZ, L"abcd", 5) && key.Write(L"Binary", REG_BINARY, "1234", 4));
  EXPECT_EQ(key.ReadText(L"Long"), long_text);
  EXPECT_EQ(key.ReadText(L"Unterminated"), L"ab");
  EXPECT_EQ(key.ReadNumber(L"Zero"), 0u);
  EXPECT_EQ(key.ReadNumber(L"Long"), std::nullopt);
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, L"Sample", L"Binary"));
  EXPECT_FALSE(WriteRegistryValue(HKEY_CURRENT_USER, L"Sample", L"New", L"text", REG_BINARY));
  EXPECT_FALSE(key.Read(L"New"));
}

TEST(Installation, ReleaseFlavourChoosesThePreferencesKey) {
  // True selects the editor here, the reverse of the reader flag that other functions take. With
  // no bContinue value stored, the release counts as continuous.
  EXPECT_EQ(GetProductRegistryKey(true), kEditorKey + L"\\Continuous\\");
  SetMachineValue(Wow64KeyOf(kReaderKey), L"bContinue", L"0");
  EXPECT_EQ(GetProductRegistryKey(false), kReaderKey + L"\\Classic\\14.0\\");
  // This creates the native reader key, so the "0" under Wow6432Node no longer counts.
  SetMachineValue(kReaderKey, L"bContinue", L"1");
  EXPECT_TRUE(IsContinuousRelease(false));
}

TEST(Installation, EachCodeFindsItsProduct) {
  SetMachineValue(kEditorKey, L"InstallPath", L"C:\\Editor\\");
  SetMachineValue(Wow64KeyOf(kReaderKey), L"InstallPath", L"C:\\Reader");
  SetMachineValue(Wow64KeyOf(kReaderKey), L"Edition", L"Free");
  SetMachineValue(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tolva Pellark Plus_is1",
                  L"InstallLocation", L"C:\\Plus/");
  // The index is the product code: 0 and 2 lead to the reader, 1, 4 and 5 to the editor, 6 to the
  // product registered under Uninstall, and 3 to no folder. Trailing separators of either kind are
  // cut off.
  const wchar_t* const folders[] = {L"C:\\Reader", L"C:\\Editor", L"C:\\Reader", L"",
                                    L"C:\\Editor", L"C:\\Editor", L"C:\\Plus"};
  for (uint32_t code = 0; code < std::size(folders); ++code)
    EXPECT_EQ(GetProductInstallPath(ProductCode{code}), folders[code]) << code;
  EXPECT_EQ(GetProductEdition(BundledReader), L"Free");
  SetMachineValue(kEditorKey + L"\\Tolva Information", L"AgentID", L"42 agents");
  EXPECT_EQ(GetAgentID(Editor), 42);
}

TEST_F(Product, VersionsComeFromTheExecutable) {
  EXPECT_EQ(GetProductFileVersion(Editor), L"14.2.1.777");
  EXPECT_EQ(GetProductMajorVersionText(/*reader=*/false), L"14.0");
  EXPECT_EQ(GetProductMajorVersionText(/*reader=*/true), L"");
  EXPECT_EQ(GetPrinterDriverVersion(Editor), L"");
}

TEST_F(Product, PluginsAreLoadedOnlyFromAnInstalledProduct) {
  const std::string dll = ReadWholeFile(ProgramPath("recording_updater"));
  scratch_.Write("install/Plugins/Halvane/x64/RmsBridge.dll", dll);
  // The file name decides: the same bytes count as the RMS plug-in once they are called
  // YPDFRMS.dll.
  EXPECT_FALSE(IsRMSPluginPresent(Editor));
  scratch_.Write("install/Plugins/Halvane/x64/YPDFRMS.dll", dll);
  EXPECT_TRUE(IsRMSPluginPresent(Editor));
  const LoadedModule plugin = LoadPluginLibrary(L"RmsBridge.dll", PluginLocation::HalvanePlugins, Editor);
  EXPECT_TRUE(plugin);
  EXPECT_FALSE(IsRMSLibraryAvailable(Editor, plugin.get()));

  EXPECT_EQ(GetPluginPath(L"RmsBridge.dll", PluginLocation::Plugins, Reader), L"");
  EXPECT_TRUE(LoadPluginLibrary(L"version.dll", PluginLocation::System, Editor));
  EXPECT_FALSE(LoadPluginLibrary(L"version.dll", PluginLocation::FullPath, Editor));
}

// A plug-in's imports are looked for beside it, in a folder that the caller names, and never in the current folder.
TEST_F(Product, APluginFindsTheDllsItImportsBesideItself) {
  const std::string plugin = ReadWholeFile(BuildPath("bin/plugin-pair/importing-standin.dll"));
  const std::string imported = ReadWholeFile(BuildPath("bin/plugin-pair/imported-standin.dll"));
  scratch_.Write("install/Plugins/Halvane/x64/Plugin.dll", plugin);
  const auto load = [](const std::wstring& more_folder = {}) {
    const LoadedModule loaded = LoadPluginLibrary(L"Plugin.dll", PluginLocation::HalvanePlugins, Editor, more_folder);
    // A plug-in that does not load and one without PluginAnswer both come out as 0. The module is
    // released when the lambda returns, so the next attempt has to resolve the import again.
    auto* answer = loaded.Find<int()>("PluginAnswer");
    return answer ? answer() : 0;
  };

  scratch_.Write("current/imported-standin.dll", imported);
  ASSERT_TRUE(SetCurrentDirectoryW(Path("current").c_str()));
  EXPECT_EQ(load(), 0);
  // Leaving the folder shows that the next 42 comes from the folder named in the call and not from
  // the current one.
  SetCurrentDirectoryW(L"\\");
  EXPECT_EQ(load(Path("current")), 42);
  EXPECT_EQ(load(Path("missing")), 0);
  scratch_.Write("install/Plugins/Halvane/x64/imported-standin.dll", imported);
  EXPECT_EQ(load(), 42);
  EXPECT_EQ(load(Path("missing")), 42);
  // The import must go together with the plug-in, because a copy left in memory could satisfy a
  // later load from the wrong place.
  EXPECT_EQ(GetModuleHandleW(L"imported-standin.dll"), nullptr);
}

TEST(Switches, FollowTheRegistry) {
  const std::wstring halvane = L"SOFTWARE\\Tolva Software\\Halvane";
  EXPECT_FALSE(IsLogEnabled());
  EXPECT_EQ(ReadRegistryValueNumber(HKEY_CURRENT_USER, halvane, L"EnableLog"), 0u);
  SetUserValue(halvane, L"EnableLog", 1u);
  EXPECT_TRUE(IsLogEnabled());

  for (const uint32_t mode : {0, 1, 2}) {
    SetUserValue(kEditorKey + L"\\Continuous", L"bFIPSMode", mode);
    EXPECT_EQ(IsFIPSModeEnabled(/*reader=*/false), mode == 1);
  }

  const std::wstring rms = L"SOFTWARE\\Policies\\Tolva\\QuorvelDesk\\RMS\\Preferences";
  EXPECT_TRUE(IsMicrosoftIRMV1Disabled());
  SetUserValue(rms, L"UseMicrosoftIRMV1", 1u);
  EXPECT_FALSE(IsMicrosoftIRMV1Disabled());
  // The machine's policy outranks the user's: this 0 wins over the user's 1. With neither value
  // set, the feature is disabled as well.
  SetMachineValue(rms, L"UseMicrosoftIRMV1", 0u);
  EXPECT_TRUE(IsMicrosoftIRMV1Disabled());
}

TEST_F(Product, UserFoldersAreCreatedOrReportedMissing) {
  EXPECT_EQ(GetMakerAppDataFolder(true), Path("data/Tolva Software/Continuous/"));
  const std::wstring temp = GetProductUserFolder(Reader, L"temp");
  EXPECT_EQ(temp, Path("data/Tolva Lumeth View/Tolva files/temp"));
  EXPECT_TRUE(GetFileAttributesW(temp.c_str()) & FILE_ATTRIBUTE_HIDDEN);

  scratch_.Write("data/Tolva Quorvel Desk", "a file in the way");
  EXPECT_EQ(GetProductUserFolder(Editor, L"Stamps"), L"");
  for (const wchar_t* impossible : {L"", L"Q:\\no\\drive\\", L"\\\\?\\"})
    EXPECT_FALSE(EnsureFolderExists(impossible)) << impossible;
}

TEST_F(Product, TheUpdaterRunsFromACopyWithItsParameters) {
  scratch_.Write("install/TolvaUpdater.exe", ReadWholeFile(ProgramPath("recording_updater")));
  RequestPdfaAddon();
  // The helper writes its command line beside itself, so a record in this folder proves that the
  // copy ran and not the file in install.
  const std::string record =
      scratch_.Path("data/Tolva Software/Continuous/Addon/Tolva Quorvel Desk/TolvaQuorvelDeskUpdater.exe.txt");
  // The updater's file can bear its name a moment before the updater lets go of it.
  std::string recorded;
  WaitUntil(
      [&] {
        // ReadWholeFile throws while the record is missing or still held, which here just means
        // trying again.
        try {
          recorded = ReadWholeFile(record);
          return true;
        } catch (const std::exception&) {
          return false;
        }
      },
      "the updater");
  EXPECT_THAT(recorded, testing::EndsWith(
                            R"( -updater -type "PDF/A" -readerpath ")" + WideToUtf8(Path("install")) +
                            R"(" -regpath "HKEY_CURRENT_USER\SOFTWARE\Tolva Software\Tolva Quorvel Desk\Continuous\")"
                            R"( -version "14.2.1.777")"));
}

}  // namespace
