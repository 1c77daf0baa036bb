/*
 * Maps ribbon buttons to document services and answers whether a plug-in may be used.
 * `FindService` searches a constant table, `IsECMPluginEnabled` reads the user's own switch from
 * the registry, and `PluginAdmission` asks the administrator's profile store. The user's switch
 * and the administrator's admission are separate questions, and neither function consults the
 * other.
 */
#include "addin/followup/services.h"

#include <algorithm>

#include "baselib/GPOData/gpo_data.h"
#include "baselib/GPOData/profile_store.h"
#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

using enum UploadRoute;

// The route decides the signature with which the export is called. Exports are looked up by name
// alone, so a wrong pairing would show only when the call is made.
constexpr Service kServices[] = {
    {L"TolvaIManageButton",
     {L"iManage9.kpx", L"TolvaInnerPluginiManageWork"},
     IManage,
     "ImanageWork_SaveAsDocToWorkSite"},
    {L"TolvaSharePointButton",
     {L"SharePointLink.kpx", L"TolvaInnerPluginSharePointLink"},
     SharePoint,
     "SaveFileToSharePoint"},
    {L"TolvaNetDocmentsButton",
     {L"NdOffice.kpx", L"TolvaInnerPluginNdOffice"},
     EcmBridge,
     "ECMinterface_Ndoffice_SaveAs"},
    {L"TolvaOneDriveButton",
     {L"OneDrivePlugin.kpx", L"TolvaInnerPluginOneDrive"},
     EcmBridge,
     "ECMinterface_OneDrive_SaveAs"},
    {L"TolvaGoogleDriveButton",
     {L"GoogleDrivePlugin.kpx", L"TolvaInnerPluginGoogleDrive"},
     EcmBridge,
     "ECMinterface_GoogleDrive_SaveAs"},
    {L"TolvaBoxDriveButton", {L"boxPlugin.kpx", L"TolvaInnerPluginBoxPlugin"}, EcmBridge, "ECMinterface_Box_SaveAs"},
    {L"TolvaDropboxDriveButton",
     {L"DropboxPlugin.kpx", L"TolvaInnerPluginDropboxPlugin"},
     EcmBridge,
     "ECMinterface_Dropbox_SaveAs"},
    {L"TolvaOpenTextDriveButton",
     {L"OpenText.kpx", L"TolvaInnerPluginOpenText"},
     EcmBridge,
     "ECMinterface_OpenText_SaveAs",
     false},
    {L"TolvaDMSforlegalButton",
     {L"DMSforLegal.kpx", L"TolvaInnerPluginDMSforLegal"},
     EcmBridge,
     "ECMinterface_Dmsforlegal_SaveAs"},
    {L"TolvaShareFileButton",
     {L"ShareFile.kpx", L"TolvaInnerPluginShareFile"},
     EcmBridge,
     "ECMinterface_ShareFile_SaveAs"},
    {L"TolvaOneDriveBussinessButton",
     {L"OneDriveforBusiness.kpx", L"TolvaInnerPluginOneDriveForBusiness"},
     EcmBridge,
     "ECMinterface_OneDriveBusiness_SaveAs"},
};

bool Lists(const std::vector<std::wstring>& list, std::wstring_view name) {
  // The administrator's entries match in any case, unlike button ids, which must match exactly.
  return std::ranges::any_of(list, [name](const std::wstring& entry) { return EqualsIgnoreCase(entry, name); });
}

}  // namespace

const Service* FindService(std::wstring_view button_id) {
  // The result points into the constant table, so it stays valid and nobody has to free it.
  const auto* service = std::ranges::find(kServices, button_id, &Service::button_id);
  return service == std::end(kServices) ? nullptr : service;
}

bool IsECMPluginEnabled(const Service& service) {
  constexpr uint32_t kLoaded = 1;
  const std::wstring key =
      GetProductRegistryKey(true) + L"plugins\\Installed\\" + std::wstring(service.plugin.inner_id);
  // Without a switch the registry value does not matter. Otherwise only the lowest bit counts: 3
  // means on, 2 means off, and a missing value is read as 0, hence off.
  return !service.has_switch ||
         (ReadRegistryValueNumber(HKEY_CURRENT_USER, key, L"LoadBehavior").value_or(0) & kLoaded);
}

PluginAdmission::~PluginAdmission() {
  // The store is released once, however many questions were asked, and not at all if there were
  // none.
  if (store_open_)
    ReleaseProfileStore();
}

bool PluginAdmission::Admits(const PluginNames& plugin) {
  IProfstore& store =
      GetProfileStore(true, JoinPath(GetProductInstallPath(ProductCode::Editor), L"ProfStore\\ProfStore.xml"));
  store_open_ = true;
  // The list of unloaded plug-ins goes by file name and wins over everything below.
  if (Lists(store.GetUnloadPlugins(), plugin.file))
    return false;
  // The mode starts as false, so the connection counts as allowed unless the store says otherwise.
  bool internet_off = false;
  store.GetInternetConnectionMode(internet_off);
  if (!internet_off && !IsInternetAccessDisabled(ProductCode::Editor))
    return true;
  // With the internet switched off by the store or the product's setting, a plug-in needs to be
  // listed by its inner id.
  return Lists(store.GetECMPlugins(), plugin.inner_id);
}
