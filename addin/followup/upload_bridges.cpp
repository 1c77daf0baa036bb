/*
 * Passes a PDF to document services through bridge libraries that are loaded on first use and kept
 * for later calls. A save method loads the bridge of its route, looks up the export that the
 * service names, and reports a missing bridge if either is not there. The iManage route must also
 * initialise the bridge and log in, and may rename the PDF afterwards. The SharePoint route has
 * the bridge call back into the conversion, while the other routes send a PDF that is already at
 * the target path.
 */
#include "addin/followup/upload_bridges.h"

#include "addin/converter/driver.h"
#include "baselib/product/installation.h"
#include "baselib/product/plugins.h"
#include "baselib/system/file_names.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

using EcmSaveAs = int(HWND owner, const wchar_t* pdf, uint32_t view);
using IManageSaveAs = int(HWND owner, const wchar_t* source, const wchar_t* pdf, bool view, wchar_t* new_name);
using SharePointSaveAs = int(const wchar_t* web_source, wchar_t* pdf, bool (*convert)(void*), void* context, int,
                             HWND owner, int view);

std::wstring WebComponentFolder() {
  return JoinPath(GetProductInstallPath(ProductCode::Editor), L"WebView\\x64");
}

LoadedModule LoadBridge(UploadRoute route, const std::wstring& dependencies = {}) {
  return LoadPluginLibrary(UploadBridges::FileNameOf(route), PluginLocation::HalvanePlugins, ProductCode::Editor,
                           dependencies);
}

bool WantsViewing(const CDocumentInfo& job) {
  return job.flags & job_flag::kViewResult;
}

UploadResult ResultOf(bool stored) {
  return stored ? UploadResult::Stored : UploadResult::Failed;
}

// The name comes from a server, and must not lead out of the PDF's folder.
void RenamePdf(CDocumentInfo& job, const std::wstring& name) {
  const std::wstring path = TargetPathOf(job);
  const std::wstring extension = ExtensionOf(path);
  const std::wstring renamed = JoinPath(FolderOf(path), name + L'.' + extension);
  // A name that would need correcting is refused, not repaired, and the PDF keeps its old one. A
  // path as long as the buffer is refused too, as it would leave no room for the terminator.
  if (name.empty() || name != MakeValidFileName(name) || extension.empty() ||
      renamed.size() >= std::size(job.target_path))
    return;
  // Without the flag for replacing, the move fails if the new name is taken. The job's path
  // changes only after a successful move, so it goes on naming the existing file.
  if (MoveFileExW(path.c_str(), renamed.c_str(), MOVEFILE_COPY_ALLOWED))
    CopyTerminated(renamed, job.target_path, std::size(job.target_path));
}

struct SharePointConversion {
  // This is a reference, so the caller's function must live until the bridge has returned.
  const std::function<bool()>& convert;
  bool succeeded = false;
};

bool ConvertForSharePoint(void* context) {
  auto* conversion = static_cast<SharePointConversion*>(context);
  if (!conversion)
    return false;
  try {
    // The result is kept as well as returned, because the bridge's own answer does not tell
    // whether the conversion worked. If the bridge calls more than once, the last call counts.
    return conversion->succeeded = conversion->convert();
  } catch (...) {
    // An exception must not unwind through the bridge.
    return conversion->succeeded = false;
  }
}

}  // namespace

const wchar_t* UploadBridges::FileNameOf(UploadRoute route) {
  if (route == UploadRoute::IManage)
    return L"iManageBridge_x64.dll";
  return route == UploadRoute::SharePoint ? L"SharePointBridge_x64.dll" : L"EcmBridge_x64.dll";
}

bool UploadBridges::LoadWebComponent() {
  // A failed load leaves the member empty, so the next call tries again.
  if (!web_component_)
    web_component_ = LoadedModule::LoadBesideItsImports(JoinPath(WebComponentFolder(), L"WebView2Loader.dll"));
  return static_cast<bool>(web_component_);
}

bool UploadBridges::LoadECMSdkLibrary() {
  if (ecm_)
    return true;
  // The search folder stays set: the bridge loads its plug-ins later. Its own imports are found there too.
  const std::wstring dependencies = WebComponentFolder();
  // An empty path would not add a folder but take the current directory out of the search, hence
  // the test. The folder must be set before the bridge is loaded.
  if (!dependencies.empty() && SetDllDirectoryW(dependencies.c_str()))
    ecm_ = LoadBridge(UploadRoute::EcmBridge, dependencies);
  return static_cast<bool>(ecm_);
}

bool UploadBridges::GetNetDocumentsServiceStatus() {
  // A missing bridge or export gives the same answer as a service that is not running.
  auto* status = LoadECMSdkLibrary() ? ecm_.Find<int()>("ECMinterface_Ndoffice_GetServiceSta") : nullptr;
  return status && status() != 0;
}

UploadResult UploadBridges::ECMSaveAs(const Service& service, const CDocumentInfo& job) {
  auto* save = LoadECMSdkLibrary() ? ecm_.Find<EcmSaveAs>(service.save_entry) : nullptr;
  if (!save)
    return UploadResult::BridgeMissing;
  // The bridge receives the flag's own bit here, not the true or false of `WantsViewing`.
  return ResultOf(save(GetActiveWindow(), TargetPathOf(job).c_str(), job.flags & job_flag::kViewResult) != 0);
}

bool UploadBridges::LoadIManageLibrary() {
  if (imanage_)
    return true;
  LoadedModule bridge = LoadBridge(UploadRoute::IManage);
  auto* init = bridge.Find<void()>("ImanageWork_Init");
  // A bridge without this export is not kept. Because the module is stored only after the call,
  // the initialisation runs once for each bridge that is kept.
  if (!init)
    return false;
  init();
  imanage_ = std::move(bridge);
  return true;
}

bool UploadBridges::IsIManageLoggedIn() const {
  auto* status = imanage_.Find<int()>("ImanageWork_LoginSta");
  return status && status() != 0;
}

bool UploadBridges::LoginIManage() const {
  if (IsIManageLoggedIn())
    return true;
  auto* login = imanage_.Find<void(HWND)>("ImanageWork_Login");
  if (!login)
    return false;
  // The login returns nothing, so the status is asked again. A user who cancels is thus reported
  // as not logged in.
  login(GetActiveWindow());
  return IsIManageLoggedIn();
}

UploadResult UploadBridges::SaveToIManageWorkSite(const Service& service, CDocumentInfo& job) {
  auto* save = LoadIManageLibrary() ? imanage_.Find<IManageSaveAs>(service.save_entry) : nullptr;
  if (!save)
    return UploadResult::BridgeMissing;
  // One more than the bridge may fill, so that it is always terminated.
  wchar_t name[MAX_PATH + 1] = {};
  // The order matters: nothing is sent before the login has succeeded. If the bridge leaves the
  // name empty, the renaming below does nothing.
  if (!LoginIManage() || !save(GetActiveWindow(), job.source_path, TargetPathOf(job).c_str(), WantsViewing(job), name))
    return UploadResult::Failed;
  RenamePdf(job, name);
  // The PDF counts as stored even if the local renaming was refused or failed.
  return UploadResult::Stored;
}

UploadResult UploadBridges::SaveToSharePoint(const Service& service, CDocumentInfo& job,
                                             const std::function<bool()>& convert) {
  if (!sharepoint_)
    sharepoint_ = LoadBridge(UploadRoute::SharePoint);
  auto* save = sharepoint_.Find<SharePointSaveAs>(service.save_entry);
  if (!save)
    return UploadResult::BridgeMissing;
  // The bridge gets the source's address only for a document opened from the web, and null for a
  // local one.
  const bool on_the_web =
      StartsWithIgnoreCase(job.source_path, L"http://") || StartsWithIgnoreCase(job.source_path, L"https://");
  SharePointConversion conversion{convert};
  // The job's own path buffer is handed over as writable, so a path that the bridge puts there
  // stays in the job. The conversion's record lives on this stack frame, so the callback must run
  // before the call returns.
  const int answer = save(on_the_web ? job.source_path : nullptr, job.target_path, ConvertForSharePoint, &conversion, 1,
                          GetActiveWindow(), WantsViewing(job));
  // Both must hold. If the bridge reports success without having called back, `succeeded` is still
  // false and the upload counts as failed.
  return ResultOf(answer != 0 && conversion.succeeded);
}
