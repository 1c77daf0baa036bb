#include "baselib/GPOData/profile_store.h"

#include <memory>

#include "baselib/GPOData/store_manager.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr ProfileValue kCheckOutputPdf = {L"bCheckAddinOutputPDF", "Mode"};
constexpr ProfileValue kCheckViewPdf = {L"bCheckAddinViewPDF", "Mode"};
constexpr ProfileValue kCheckAttachments = {L"bCheckAddinAttachments", "Mode"};

constexpr ProfileList kModules = {L"Modules", L"Default", "ModuleArray", L"Modules",
                                  &CPoliciesStoreEx::CollectValueData};
constexpr ProfileList kUnloadPlugins = {L"Plugins", L"Plugin", "UnloadPluginArray", L"Plugins",
                                        &CPoliciesStoreEx::CollectValueData};
constexpr ProfileList kEcmPlugins = {L"ECMPlugins", L"Plugin", "ECMPluginArray",
                                     L"Preferences\\InternetConnectionExcepMenu", &CPoliciesStoreEx::CollectValueNames};

constexpr ProfileValue KvdfText(const wchar_t* name) {
  return {name, "String", name, L"KVDF"};
}

constexpr ProfileValue KvdfFlag(const wchar_t* name) {
  return {name, "Mode", name, L"KVDF\\Preferences"};
}

std::wstring DefaultStorePath() {
  return JoinPath(FolderOf(HostExecutablePath()), L"ProfStore\\ProfStore.xml");
}

std::wstring GenerationOf(const std::wstring& version) {
  if (version.empty())
    return L"10.0";
  const size_t dot = version.find(L'.');
  return dot == 0 || dot == std::wstring::npos ? version : version.substr(0, dot) + L".0";
}

class CProfstoreEx final : public IProfstore {
 public:
  CProfstoreEx(bool editor, const std::wstring& store_path, const std::wstring& version)
      : store_(editor, store_path.empty() ? DefaultStorePath() : store_path),
        version_(GenerationOf(version)),
        editor_(editor) {}

  std::optional<std::wstring> GetPrinterName() override { return store_.GetProfileText({L"PrinterName", "Title"}); }
  std::optional<std::wstring> GetDistName() override { return store_.GetProfileText({L"DistName", "Title"}); }
  std::optional<std::wstring> GetMainFrameName() override { return store_.GetProfileText({L"MainFrameName", "Title"}); }
  std::optional<std::wstring> GetInternalUpdate() override {
    return store_.GetProfileText(KvdfText(L"InternalUpdate"));
  }
  std::optional<std::wstring> GetTutorialsUrl() override { return store_.GetProfileText({L"TutorialsUrl", "String"}); }
  std::optional<std::wstring> GetKVDFServer() override {
    return NonEmpty(
        TrimChars(store_.GetProfileText(KvdfText(L"KVDFServer")).value_or(L""), CQX_WideString::kWhiteSpace));
  }

  std::optional<std::wstring> GetModules() override {
    return NonEmpty(JoinTerminated(store_.GetProfileList(kModules), L';'));
  }
  std::vector<std::wstring> GetECMPlugins() override { return store_.GetProfileList(kEcmPlugins); }
  std::vector<std::wstring> GetUnloadPlugins() override { return store_.GetProfileList(kUnloadPlugins); }

  bool GetInternetConnectionMode(bool& internet_off) override;
  bool GetCollectDataMode(bool& collect) override;
  bool GetAdvertiseMode(bool& advertising_off) override;

  AddinCheckOptions GetAddinCheckOptions() override {
    return {store_.GetProfileFlag(kCheckOutputPdf), store_.GetProfileFlag(kCheckViewPdf),
            store_.GetProfileFlag(kCheckAttachments)};
  }
  std::optional<uint32_t> GetCheckAddinOutputPDF() override { return store_.GetProfileNumber(kCheckOutputPdf); }
  std::optional<uint32_t> GetCheckAddinViewPDF() override { return store_.GetProfileNumber(kCheckViewPdf); }
  std::optional<uint32_t> GetCheckAddinAttachments() override { return store_.GetProfileNumber(kCheckAttachments); }
  std::optional<PortRange> GetHalvanePortRange() override;
  TemplatePaths GetTemplatePaths() override {
    return {Template("Watermark"), Template("Background"), Template("HeaderFooter"), Template("Stamp")};
  }

  std::optional<bool> GetAlwaysTrue() override { return true; }
  std::optional<bool> GetGPOAppendMode() override { return store_.GetProfileFlag({L"GPOAppendMode", "Mode"}); }
  std::optional<bool> GetAutoConvertKelvaPDF() override {
    return store_.GetProfileFlag(KvdfFlag(L"AutoConvertKelvaPDF"));
  }
  std::optional<bool> GetOfficeAutoConvertKelvaPDF() override {
    return store_.GetProfileFlag(KvdfFlag(L"OfficeAutoConvertKelvaPDF"));
  }
  std::optional<bool> GetDisableMajorUpdate() override {
    return store_.GetProfileFlag({L"DisableMajorUpdate", "Mode"});
  }

  const std::wstring& GetVersion() const override { return version_; }

 private:
  TemplateFile Template(const std::string& kind);
  bool IsUserPreferenceSet(const wchar_t* name) const;

  CReader_ProfStoreManagerEx store_;
  std::wstring version_;
  bool editor_;
};

bool CProfstoreEx::GetInternetConnectionMode(bool& internet_off) {
  if (const std::optional<bool> connected = store_.GetProfileFlag({L"InternetConnection", "Mode"})) {
    internet_off = !*connected;
    return true;
  }
  const std::wstring machine =
      ReadRegistryWideString(HKEY_LOCAL_MACHINE, GetProductMachineKey(EditorOrReader(editor_)), L"bDisableInternet");
  if (!machine.empty())
    internet_off = ParseLeadingInt(machine) != 0;
  internet_off = internet_off || IsUserPreferenceSet(L"bDisableInternet");
  return false;
}

bool CProfstoreEx::GetCollectDataMode(bool& collect) {
  const std::optional<bool> fixed = store_.GetProfileFlag({L"CollectData", "Mode"});
  collect = fixed ? *fixed : IsUserPreferenceSet(L"bCollectData");
  return fixed.has_value();
}

bool CProfstoreEx::GetAdvertiseMode(bool& advertising_off) {
  const std::optional<bool> fixed = store_.GetProfileFlag({L"Advertise", "Disable", L"DisableAdvertise"});
  advertising_off = fixed ? *fixed : advertising_off || !IsUserPreferenceSet(L"bShowAdvertisement");
  return fixed.has_value() || !editor_;
}

std::optional<PortRange> CProfstoreEx::GetHalvanePortRange() {
  const std::optional<uint32_t> min = store_.GetProfileNumber({L"HalvanePortRange", "Min", L"HalvanePortRangeMin"});
  const std::optional<uint32_t> max = store_.GetProfileNumber({L"HalvanePortRange", "Max", L"HalvanePortRangeMax"});
  return min && max && *min <= *max ? std::optional(PortRange{*min, *max}) : std::nullopt;
}

TemplateFile CProfstoreEx::Template(const std::string& kind) {
  const std::string path = kind + "Path";
  const std::string used = "Is" + kind + "Used";
  return {store_.GetProfileText({L"Templates", path, Utf8ToWide(path).c_str()}),
          store_.GetProfileFlag({L"Templates", used, Utf8ToWide(used).c_str()})};
}

bool CProfstoreEx::IsUserPreferenceSet(const wchar_t* name) const {
  const std::wstring key = JoinPath(GetProductRegistryKey(editor_), L"Preferences\\General");
  return ReadRegistryValueNumber(HKEY_CURRENT_USER, key, name).value_or(0) != 0;
}

std::unique_ptr<CProfstoreEx> process_store;

}  // namespace

IProfstore& GetProfileStore(bool editor, const std::wstring& store_path, const std::wstring& version) {
  if (!process_store)
    process_store = std::make_unique<CProfstoreEx>(editor, store_path, version);
  return *process_store;
}

void ReleaseProfileStore() {
  process_store.reset();
}
