#include "baselib/GPOData/gpo_data.h"
#include "baselib/GPOData/profile_store.h"
#include "tests/baselib/installed_product.h"
#include "tests/support/tool.h"

namespace {

using namespace test;
using testing::ElementsAre;

const std::wstring kPolicy = L"Software\\Policies\\Tolva\\QuorvelDesk\\";
const std::wstring kUserPreferences = kEditorKey + L"\\Continuous\\Preferences\\General";

class Policy : public InstalledProduct {
 protected:
  // The openssl program takes only RC4 keys of this length.
  Policy() { SetMachineValue(kEditorKey, L"ProfileStoreKey", L"sixteen-byte-key"); }

  void WriteStore(const std::string& content, const std::string& root_attributes = "version='14.2.1'") {
    const std::string xml = "<Root " + root_attributes + "><Profstore>" + content + "</Profstore></Root>";
    scratch_.Write(file_, ToolOutput({"openssl", "rc4", "-provider", "legacy", "-provider", "default", "-K",
                                      ToHex(AsBytes("sixteen-byte-key"))},
                                     xml));
  }

  IProfstore& OpenStore() {
    ReleaseProfileStore();
    return GetProfileStore(true, Path(file_));
  }

  const std::string file_ = "install/ProfStore/ProfStore.xml";
};

TEST_F(Policy, EachSourceBeatsThoseBelowIt) {
  const struct {
    const char* source;
    std::function<void()> add;
    bool internet_off;
    bool fixed;
  } sources[] = {
      {"none", [] {}, false, false},
      {"preference", [] { SetUserValue(kUserPreferences, L"bDisableInternet", L"1"); }, true, false},
      {"user policy", [] { SetUserValue(kPolicy + L"Preferences", L"InternetConnection", 1u); }, false, true},
      {"machine policy", [] { SetMachineValue(kPolicy + L"Preferences", L"InternetConnection", L"0"); }, true, true},
      {"store file", [&] { WriteStore("<Preferences><I Text='InternetConnection' Mode='1'/></Preferences>"); }, false,
       true},
  };
  for (const auto& row : sources) {
    row.add();
    bool internet_off = false;
    EXPECT_EQ(OpenStore().GetInternetConnectionMode(internet_off), row.fixed) << row.source;
    EXPECT_EQ(internet_off, row.internet_off) << row.source;
  }
}

TEST_F(Policy, ItemsAreFoundByTheirText) {
  WriteStore(R"(<preferences>
      <Group><Deeper><I Text=" printername " Title="Plotter"/></Deeper><I Text="DistName" Title="hidden"/></Group>
      <I Text="DistName"/> <I Text="GPOAppendMode" Mode=" "/> <I Text="KVDFServer" String=" host "/>
      <I Text="HalvanePortRange" Min="9000"/> <I Text="Templates" StampPath="s.pdf" IsWatermarkUsed="0"/>
    </preferences>
    <Plugins><I Text="Plugin" UnloadPluginArray="a; b;;c"/></Plugins>)");
  SetMachineValue(kPolicy + L"Preferences", L"GPOAppendMode", 1u);
  SetMachineValue(kPolicy + L"Preferences", L"HalvanePortRangeMax", 8000u);
  SetMachineValue(kPolicy + L"Preferences\\InternetConnectionExcepMenu", L"Dropbox", 1u);
  SetMachineValue(kPolicy + L"Plugins", L"1", L"B");
  SetUserValue(kPolicy + L"Plugins", L"1", L"d");
  SetUserValue(kPolicy + L"Modules", L"1", L"m");
  SetUserValue(kPolicy + L"KVDF\\Preferences", L"AutoConvertKelvaPDF", 5u);

  IProfstore& store = OpenStore();
  EXPECT_EQ(store.GetPrinterName(), L"Plotter");
  EXPECT_EQ(store.GetDistName(), std::nullopt);
  EXPECT_EQ(store.GetGPOAppendMode(), std::nullopt);
  EXPECT_EQ(store.GetKVDFServer(), L"host");
  EXPECT_EQ(store.GetAutoConvertKelvaPDF(), true);
  EXPECT_FALSE(store.GetHalvanePortRange());
  EXPECT_EQ(store.GetTemplatePaths().stamp.path, L"s.pdf");
  EXPECT_EQ(store.GetTemplatePaths().watermark.used, false);
  EXPECT_THAT(store.GetUnloadPlugins(), ElementsAre(L"a", L"b", L"c", L"d"));
  EXPECT_THAT(store.GetECMPlugins(), ElementsAre(L"Dropbox"));
  EXPECT_EQ(store.GetModules(), L"m;");
  EXPECT_EQ(&GetProfileStore(false, L"elsewhere"), &store);
}

TEST_F(Policy, APlainFileIsIgnoredAndTheNewestPolicyKeyWins) {
  scratch_.Write(
      file_, "<Root><Profstore><Preferences><I Text='PrinterName' Title='plain'/></Preferences></Profstore></Root>");
  SetMachineValue(L"Software\\Policies\\Tolva\\VelmoraPDF 9.0\\Preferences", L"PrinterName", L"old");
  EXPECT_EQ(OpenStore().GetPrinterName(), L"old");
  SetUserValue(kPolicy + L"Preferences", L"PrinterName", L"new");
  EXPECT_EQ(OpenStore().GetPrinterName(), L"new");
}

TEST_F(Policy, AStoreAppliesOnlyToItsEditionAndVersion) {
  const std::pair<const char*, bool> roots[] = {{"version='14.2.1'", true},
                                                {"version='14.2.1' Edition='biz'", true},
                                                {"version='14.2.1' Edition='Enterprise'", false},
                                                {"version='14.2.1.777'", false},
                                                {"", false}};
  for (const auto& [attributes, applies] : roots) {
    WriteStore("<Preferences><I Text='internetconnection' Mode='1'/></Preferences>", attributes);
    EXPECT_EQ(IsInternetAccessDisabled(ProductCode::ReaderPlus), applies) << attributes;
  }
}

TEST_F(Policy, TheUserOverridesTheMachinesSwitchButNotPolicy) {
  SetMachineValue(kEditorKey, L"bDisableInternet", L"1");
  EXPECT_TRUE(IsInternetAccessDisabled(ProductCode::Editor));
  SetUserValue(kUserPreferences, L"bDisableInternet", 0u);
  EXPECT_FALSE(IsInternetAccessDisabled(ProductCode::Editor));
  SetUserValue(L"SOFTWARE\\Policies\\Tolva", L"InternetConnection", 1u);
  EXPECT_TRUE(IsInternetAccessDisabled(ProductCode::Editor));
  WriteStore("<Preferences><I Text='InternetConnection' Mode='0'/></Preferences>");
  EXPECT_FALSE(IsInternetAccessDisabled(ProductCode::Editor));
}

}  // namespace
