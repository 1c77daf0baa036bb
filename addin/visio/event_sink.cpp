/*
 * Receives Visio's window activations and passes them to the add-in as a ribbon refresh followed
 * by afterCommand. Connect registers the sink and keeps the event object that Visio returns;
 * Disconnect deletes that event and cuts the tie to the owner.
 */
#include "addin/visio/event_sink.h"

namespace {

constexpr short kWindowActivated = 4224;

}  // namespace

void CVisioAddonSink::Connect(const Automation& application) {
  const Automation events = application.Get(L"EventList").ToObject();
  event_ = events.Get(L"AddAdvise", {kWindowActivated, static_cast<IDispatch*>(this), L"", L""}).ToObject();
}

void CVisioAddonSink::Disconnect() {
  // Comes first, so that an event still arriving does nothing, even if deleting the registration
  // fails.
  owner_ = nullptr;
  // A Visio that is closing may have dropped the event already.
  ComMethod([this] {
    if (const Automation event = std::exchange(event_, {}))
      event.Get(L"Delete");
    return S_OK;
  });
}

HRESULT CVisioAddonSink::VisEventProc(short code, IDispatch*, int, int, IDispatch*, VARIANT, VARIANT* result) {
  if (result)
    *result = VARIANT{};
  if (code != kWindowActivated || !owner_)
    return S_OK;
  const HRESULT refreshed = ComMethod([this] {
    owner_->InvalidateRibbon();
    return S_OK;
  });
  // Runs even when the refresh failed, and then still reports that failure. The owner is tested
  // again because the refresh may have led to Disconnect.
  return ComMethod([this, refreshed] {
    if (owner_)
      owner_->afterCommand();
    return refreshed;
  });
}

IUnknown* CVisioAddonSink::FindInterface(REFIID id) {
  return id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IVisEventProc) ? this : nullptr;
}
