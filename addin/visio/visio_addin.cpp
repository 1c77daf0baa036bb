/*
 * Connects Visio to the conversion core as a COM add-in. OnConnection stores the application and
 * starts the core, OnLoadCustomUI adds the event sink, and from then on Office calls the ribbon
 * callbacks by name while automation clients use the methods at the end. Commands that open
 * windows go through RunExclusively, which shares two flags with OnDisconnection so that LeaveHost
 * does not run beneath a running command. Exceptions become HRESULTs before they reach the host.
 */
#include "addin/visio/visio_addin.h"

#include "addin/com/com_object.h"
#include "addin/conversion/create_command.h"
#include "addin/followup/redaction_menu.h"
#include "addin/ribbon/control_id.h"
#include "addin/ribbon/control_state.h"
#include "addin/ribbon/custom_ui.h"
#include "addin/ribbon/ribbon_images.h"
#include "addin/ribbon/website.h"
#include "addin/visio/visio_options_panel.h"

namespace {

// Item indexes that InitLayerOptionSelectedItemIndex answers and LayerOptionChanged reads back.
constexpr int kRetainLayersItem = 0;
constexpr int kFlattenLayersItem = 1;

// The frame of a method that has nothing to report but an exception.
template <class Body>
HRESULT ComCommand(Body body) noexcept {
  return ComMethod([&body] {
    body();
    return S_OK;
  });
}

}  // namespace

// Both other frames are given the main interface, since the ribbon's callbacks are declared there
// and Office may look them up through either of them.
CVisioAddinVL::CVisioAddinVL()
    : DispatchFrame<_IDTExtensibility2, IDR_HOST_TYPELIB>(static_cast<IVisioAddinVL*>(this)),
      DispatchFrame<IRibbonExtensibility, IDR_HOST_TYPELIB>(static_cast<IVisioAddinVL*>(this)) {}

IUnknown* CVisioAddinVL::FindInterface(REFIID id) {
  // COM requires the same pointer for each request for IUnknown. With three IDispatch bases a
  // plain conversion would be ambiguous, so Dispatch() settles on one.
  if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IVisioAddinVL) || id == __uuidof(IMSOfficeAddin))
    return Dispatch();
  if (id == __uuidof(_IDTExtensibility2))
    return static_cast<_IDTExtensibility2*>(this);
  if (id == __uuidof(IRibbonExtensibility))
    return static_cast<IRibbonExtensibility*>(this);
  return nullptr;
}

template <class Body>
HRESULT CVisioAddinVL::RunExclusively(Body body) noexcept {
  if (std::exchange(command_running_, true))
    return S_FALSE;
  // The host may release its last reference while the command's windows are open; this one keeps
  // the members valid until the return.
  const ComPtr<IVisioAddinVL> alive(Dispatch());
  const HRESULT result = ComCommand(body);
  // Reached after an exception too, because ComCommand has turned it into a result. The postponed
  // departure follows, and its own outcome does not replace that of the command.
  command_running_ = false;
  if (std::exchange(leave_after_command_, false))
    ComCommand([this] { LeaveHost(); });
  return result;
}

HRESULT CVisioAddinVL::OnConnection(IDispatch* application, int, IDispatch*, SAFEARRAY**) {
  return ComCommand([&] {
    // A new connection during a running command cancels the departure that an earlier
    // disconnection left pending.
    leave_after_command_ = false;
    application_ = Automation(application);
    connect();
    PublishObject();
  });
}

// Sets this object as the Object of the add-in's COMAddIns entry, through which other programs
// reach methods such as ConvertToPdf.
void CVisioAddinVL::PublishObject() {
  try {
    const Automation entry =
        application_.Get(L"COMAddIns").ToObject().Get(L"Item", {L"VisioAddin.VisioAddinVL"}).ToObject();
    entry.Put(L"Object", {static_cast<IDispatch*>(Dispatch())});
  } catch (const ComError&) {
    // Only automation clients need the entry; the ribbon works without it.
  }
}

HRESULT CVisioAddinVL::OnDisconnection(int, SAFEARRAY**) {
  // During a command this merely leaves a note, which RunExclusively acts on when the command
  // ends.
  leave_after_command_ = command_running_;
  return command_running_ ? S_OK : ComCommand([this] { LeaveHost(); });
}

// The sink goes first, so that no event reaches a core that is being taken down. The destructor
// runs this again after an ordinary disconnection, so the steps must bear repeating.
void CVisioAddinVL::LeaveHost() {
  DropEventSink();
  disconnect();
  application_ = {};
  StopRibbonImageDecoder();
}

void CVisioAddinVL::DropEventSink() {
  // Releasing the sink is not enough: Visio may hold a reference of its own, and the sink would
  // keep a pointer to this object.
  if (event_sink_.Get())
    event_sink_->Disconnect();
  event_sink_.Reset();
}

HRESULT CVisioAddinVL::GetCustomUI(BSTR, BSTR* xml) {
  return ComOutput(xml, [this] { return ToBstr(BuildRibbonXml(getVbaVersion())); });
}

HRESULT CVisioAddinVL::OnLoadCustomUI(IDispatch* ribbon) {
  return ComCommand([&] {
    SetRibbon(ribbon);
    // A sink from an earlier load is disconnected first; otherwise each activation would be
    // handled twice.
    DropEventSink();
    event_sink_ = CComObject<CVisioAddonSink>::Create(*this).Get();
    event_sink_->Connect(application_);
  });
}

HRESULT CVisioAddinVL::GetImage(BSTR image, IDispatch** picture) {
  // Detach passes the reference on to the caller, who has to release it.
  return ComOutput(picture, [image] { return GetRibbonImage(FromBstr(image)).Detach(); });
}

HRESULT CVisioAddinVL::OnTolvaButtonEnable(IDispatch* control, VARIANT_BOOL* enabled) {
  return ComOutput(enabled, [&] {
    return ToVariantBool(IsControlEnabled(*this, RibbonControlId(Automation(control)), HasActivePage()));
  });
}

HRESULT CVisioAddinVL::OnTolvaCtrlVisible(IDispatch* control, VARIANT_BOOL* visible) {
  return ComOutput(visible,
                   [&] { return ToVariantBool(IsControlVisible(*this, RibbonControlId(Automation(control)))); });
}

HRESULT CVisioAddinVL::OnClickTolvaCreate(IDispatch* control) {
  return RunExclusively([&] { OnCreateButton(*this, Automation(control)); });
}

HRESULT CVisioAddinVL::OnClickTolvaAdvSetting(IDispatch*) {
  return RunExclusively([this] {
    // When the settings were not accepted, the flags and the ribbon stay as they are.
    if (!EditVisioSettings(getSettingData()))
      return;
    state().flags = getSettingData().GetFlags();
    InvalidateRibbon();
  });
}

HRESULT CVisioAddinVL::OnClickTolvaWebsit(IDispatch* control) {
  // Not exclusive, so it also works while a command is running.
  return ComCommand([control] { OnWebsiteButton(RibbonControlId(Automation(control))); });
}

HRESULT CVisioAddinVL::RedactedMenuContent(IDispatch*, BSTR* xml) {
  return ComOutput(xml, [this] { return ToBstr(BuildRedactionMenu(*this)); });
}

HRESULT CVisioAddinVL::OnClickTolvaRedacted(IDispatch* control) {
  return RunExclusively([&] { OnRedactionButton(*this, RibbonControlId(Automation(control))); });
}

HRESULT CVisioAddinVL::InitLayerOptionSelectedItemIndex(IDispatch*, int* index) {
  return ComOutput(index, [this] { return getSettingData().retain_layers ? kRetainLayersItem : kFlattenLayersItem; });
}

HRESULT CVisioAddinVL::LayerOptionChanged(IDispatch*, BSTR, int index) {
  // An index other than 0 means flattening.
  getSettingData().retain_layers = index == kRetainLayersItem;
  return S_OK;
}

HRESULT CVisioAddinVL::ConvertToPdf() {
  bool converted = false;
  const HRESULT result = RunExclusively([&] { converted = RunPdfConversion(*this); });
  // A failure passes through unchanged. S_FALSE covers both a conversion that made no PDF and a
  // call refused because another command was running.
  return FAILED(result) || converted ? result : S_FALSE;
}

HRESULT CVisioAddinVL::SetSettings(int flags) {
  // The cast keeps the bits, so GetSettings gives back the same number, negative ones included.
  state().flags = static_cast<uint32_t>(flags);
  return S_OK;
}

HRESULT CVisioAddinVL::GetSettings(int* flags) {
  return ComOutput(flags, [this] { return static_cast<int>(state().flags); });
}

HRESULT CVisioAddinVL::SetPDFPath(BSTR path) {
  return ComCommand([&] { state().target_path = FromBstr(path); });
}

HRESULT CVisioAddinVL::SetSheetData(BSTR range, int prompt) {
  return ComCommand([&] { setSheetData(FromBstr(range), prompt != 0); });
}

HRESULT CVisioAddinVL::GetSheetRange(BSTR* range) {
  return ComOutput(range, [this] { return ToBstr(getSheetData()); });
}

HRESULT CVisioAddinVL::GetCommenInterfaceImp(hyper* core) {
  // Hands out a bare address, which has meaning in this process alone and holds no reference: the
  // caller must not use it after the add-in is gone. The static_cast has to come first, as it
  // moves the pointer to the ICommonInterface part of the object.
  return ComOutput(core, [this] { return reinterpret_cast<hyper>(static_cast<ICommonInterface*>(this)); });
}
