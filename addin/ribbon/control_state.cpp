/*
 * Decides by a control's id whether it is enabled and whether it is shown, using fixed id lists,
 * the service table, policy and the bridges.
 */
#include "addin/ribbon/control_state.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "baselib/GPOData/gpo_data.h"

namespace {

constexpr std::wstring_view kNeverEnabled[] = {L"TolvaKVDFHomePageButton", L"TolvaKVDFRemoveKVDFButton",
                                               L"TolvaSignInButton"};

// Beside the services' buttons.
constexpr std::wstring_view kNeedTheInternet[] = {L"TolvaECMMenu", L"TolvaSignInGallery", L"ProductInfo",
                                                  L"TolvaAbout",   L"TolvaRMSProtect",    L"TolvaWebsitGroup"};

bool IsAmong(std::wstring_view id, std::span<const std::wstring_view> ids) {
  return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

bool IsControlEnabled(ICommonInterface& core, const std::wstring& id, bool has_page) {
  if (!has_page || IsAmong(id, kNeverEnabled))
    return false;
  if ((FindService(id) || IsAmong(id, kNeedTheInternet)) && IsInternetAccessDisabled(ProductCode::Editor))
    return false;
  // The bridge is asked last and for this one id only. The spelling matches the id in the ribbon
  // XML; changing it here alone would skip the check.
  return id != L"TolvaNetDocmentsButton" || core.bridges().GetNetDocumentsServiceStatus();
}

bool IsControlVisible(ICommonInterface& core, const std::wstring& id) {
  const Service* service = FindService(id);
  // An id that belongs to no service gives a null pointer and so false.
  return service && core.admission().Admits(service->plugin) && IsECMPluginEnabled(*service);
}
