/*
 * Converts the open document into a PDF in a temporary folder and passes it to one
 * document-management service. RunPdfConversionForECM checks the prerequisites, begins the run,
 * gathers marks, sets the output path and prepares the job. Only then does ConvertAndUpload pick
 * the bridge by the service's route.
 */
#include "addin/followup/upload_command.h"

#include <stdexcept>

#include "addin/conversion/conversion_run.h"
#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/shell/messages.h"
#include "addin/shell/product_queries.h"
#include "baselib/win/path.h"

namespace {

void ShowCannotFind(const std::wstring& what) {
  ShowMessageText(nullptr, LoadText(IDS_CANNOT_FIND, what), {}, MB_ICONINFORMATION);
}

bool HasPrerequisites(UploadBridges& bridges) {
  if (!bridges.LoadWebComponent()) {
    ShowMessage(nullptr, IDS_NO_WEB_COMPONENT, MB_ICONINFORMATION);
    return false;
  }
  if (HasPdfPrinter())
    return true;
  ShowCannotFind(AddinLocalization().GetNamedString(kPrinterName));
  return false;
}

// A path with no file at it; empty when there is no temporary folder.
std::wstring MakeTemporaryPdfPath(const std::wstring& document_name) {
  const std::wstring folder = JoinPath(TempFolder(), L"TolvaECMFiles");
  if (!EnsureFolderExists(folder))
    return {};
  const std::wstring path = JoinPath(folder, WithoutExtension(GetFileNameWithExtension(document_name)) + L".pdf");
  DeleteFileW(path.c_str());
  return path;
}

UploadResult ConvertAndUpload(ConversionRun& run, UploadBridges& bridges, const Service& service) {
  // SharePoint comes before the common conversion because its bridge runs the callback itself once
  // the destination is known. A converter result of 0 counts as success there.
  if (service.route == UploadRoute::SharePoint)
    return bridges.SaveToSharePoint(service, run.job(), [&run] { return run.CallConverter() == 0; });
  run.Convert();
  // That PDF stays, because the plug-in may send it later.
  if (service.route == UploadRoute::EcmBridge)
    return bridges.ECMSaveAs(service, run.job());
  const UploadResult result = bridges.SaveToIManageWorkSite(service, run.job());
  // The path is read after the upload, since the bridge renames the PDF and records the new name
  // in the job. A path taken earlier would miss the file. The PDF goes whether or not the upload
  // succeeded.
  DeleteFileW(TargetPathOf(run.job()).c_str());
  return result;
}

}  // namespace

bool RunPdfConversionForECM(ICommonInterface& core, const Service& service) {
  return ConversionRun::Execute(core, [&](ConversionRun& run) {
    CommandState& state = core.state();
    if (!HasPrerequisites(core.bridges()) || !run.Begin())
      return false;
    if (state.flags & job_flag::kFromTemplateMenu) {
      core.showMarks(false);
      core.saveDocument();
    }
    run.GatherMarks();
    state.output_path = MakeTemporaryPdfPath(core.getDocumentFullName());
    if (state.output_path.empty()) {
      ShowConversionError(kOutputNotWritable);
      return false;
    }
    if (!run.PrepareJob())
      return false;

    const UploadResult result = ConvertAndUpload(run, core.bridges(), service);
    if (result == UploadResult::Stored)
      return true;
    LogError(L"The upload through %S failed", service.save_entry);
    // Any other failure is the bridge's to explain.
    if (result == UploadResult::BridgeMissing)
      ShowCannotFind(UploadBridges::FileNameOf(service.route));
    // Both kinds of failed upload leave through this exception, so false from here means that the
    // run stopped before the upload.
    throw std::runtime_error("upload fail!");
  });
}
