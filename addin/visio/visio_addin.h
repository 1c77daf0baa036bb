#pragma once

#include "addin/com/dispatch_frame.h"
#include "addin/resources/host_interfaces.h"
#include "addin/resources/resource.h"
#include "addin/resources/visio_addin.h"
#include "addin/visio/event_sink.h"
#include "addin/visio/visio_core.h"

// The add-in's one COM object; make it with CComObject. Office finds the ribbon's callbacks by name, through whichever
// of the three IDispatch interfaces it holds.
class CVisioAddinVL : public DispatchFrame<IVisioAddinVL, IDR_ADDIN_TYPELIB>,
                      public DispatchFrame<_IDTExtensibility2, IDR_HOST_TYPELIB>,
                      public DispatchFrame<IRibbonExtensibility, IDR_HOST_TYPELIB>,
                      public VisioCore {
 public:
  CVisioAddinVL();
  ~CVisioAddinVL() override { LeaveHost(); }

  STDMETHODIMP OnConnection(IDispatch* application, int mode, IDispatch* instance, SAFEARRAY** custom) override;
  STDMETHODIMP OnDisconnection(int mode, SAFEARRAY** custom) override;
  STDMETHODIMP OnAddInsUpdate(SAFEARRAY**) override { return S_OK; }
  STDMETHODIMP OnStartupComplete(SAFEARRAY**) override { return S_OK; }
  STDMETHODIMP OnBeginShutdown(SAFEARRAY**) override { return S_OK; }

  STDMETHODIMP GetCustomUI(BSTR ribbon_id, BSTR* xml) override;

  // The ribbon's callbacks.
  STDMETHODIMP OnLoadCustomUI(IDispatch* ribbon) override;
  STDMETHODIMP GetImage(BSTR image, IDispatch** picture) override;
  STDMETHODIMP OnTolvaButtonEnable(IDispatch* control, VARIANT_BOOL* enabled) override;
  STDMETHODIMP OnTolvaCtrlVisible(IDispatch* control, VARIANT_BOOL* visible) override;
  STDMETHODIMP OnClickTolvaCreate(IDispatch* control) override;
  STDMETHODIMP OnClickTolvaAdvSetting(IDispatch* control) override;
  STDMETHODIMP OnClickTolvaWebsit(IDispatch* control) override;

  // Callbacks of controls that Visio's ribbon does not have.
  STDMETHODIMP RedactedMenuContent(IDispatch* control, BSTR* xml) override;
  STDMETHODIMP OnClickTolvaRedacted(IDispatch* control) override;
  STDMETHODIMP InitLayerOptionSelectedItemIndex(IDispatch* control, int* index) override;
  STDMETHODIMP LayerOptionChanged(IDispatch* control, BSTR item, int index) override;
  STDMETHODIMP LayerOptionGetEnabled(IDispatch*, VARIANT_BOOL* enabled) override { return ZeroOutput(enabled); }
  STDMETHODIMP OnTolvaSettingGetState(IDispatch*, VARIANT_BOOL* pressed) override { return ZeroOutput(pressed); }
  STDMETHODIMP ChangeUserImage(IDispatch*, IDispatch** picture) override { return ZeroOutput(picture); }
  STDMETHODIMP GetUserName(IDispatch*, BSTR* name) override { return ZeroOutput(name); }
  STDMETHODIMP OnClickTolvaSetting(IDispatch*) override { return S_OK; }
  STDMETHODIMP OnClickHomePage(IDispatch*) override { return S_OK; }
  STDMETHODIMP OnClickRemoveKVDF(IDispatch*) override { return S_OK; }
  STDMETHODIMP OnClickGalleryItem(IDispatch*, BSTR, int) override { return S_OK; }
  STDMETHODIMP OnClickTolvaSignIn(IDispatch*) override { return S_OK; }

  // Automation. ConvertToPdf answers S_FALSE when no PDF was made.
  STDMETHODIMP ConvertToPdf() override;
  STDMETHODIMP SetSettings(int flags) override;
  STDMETHODIMP GetSettings(int* flags) override;
  STDMETHODIMP SetPDFPath(BSTR path) override;
  STDMETHODIMP SetSheetData(BSTR range, int prompt) override;
  STDMETHODIMP GetSheetRange(BSTR* range) override;
  STDMETHODIMP GetCommenInterfaceImp(hyper* core) override;

 protected:
  IUnknown* FindInterface(REFIID id);

 private:
  IVisioAddinVL* Dispatch() { return this; }
  // The frame of a command that shows windows. Their message loops let the host call in again, so a second command
  // is refused with S_FALSE, and a disconnection, which unloads code that may be on the stack, waits for the end.
  template <class Body>
  HRESULT RunExclusively(Body body) noexcept;
  void PublishObject();
  void DropEventSink();
  void LeaveHost();

  ComPtr<CVisioAddonSink> event_sink_;
  bool command_running_ = false;
  bool leave_after_command_ = false;
};
