#pragma once

#include <functional>

#include "addin/converter/converter_api.h"
#include "addin/followup/services.h"
#include "baselib/win/loaded_module.h"

enum class UploadResult { Stored, Failed, BridgeMissing };

// The suite's DLLs that talk to the document-management services, each loaded on first use. They show their own
// windows, over the active one.
class UploadBridges {
 public:
  static const wchar_t* FileNameOf(UploadRoute route);

  // What the bridges' web views need.
  [[nodiscard]] bool LoadWebComponent();
  bool GetNetDocumentsServiceStatus();

  UploadResult ECMSaveAs(const Service& service, const CDocumentInfo& job);
  // Afterwards the PDF has the name that the server gave it, and the job's target path says so.
  UploadResult SaveToIManageWorkSite(const Service& service, CDocumentInfo& job);
  // The bridge calls `convert` once it knows where the PDF goes.
  UploadResult SaveToSharePoint(const Service& service, CDocumentInfo& job, const std::function<bool()>& convert);

 private:
  bool LoadECMSdkLibrary();
  bool LoadIManageLibrary();
  bool IsIManageLoggedIn() const;
  bool LoginIManage() const;

  LoadedModule web_component_;
  LoadedModule ecm_;
  LoadedModule imanage_;
  LoadedModule sharepoint_;
};
