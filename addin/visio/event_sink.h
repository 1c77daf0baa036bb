#pragma once

#include "addin/com/dispatch_frame.h"
#include "addin/conversion/common_interface.h"
#include "addin/resources/host_interfaces.h"
#include "addin/resources/resource.h"

// Refreshes the ribbon whenever a window of Visio becomes active. Make it with CComObject. Visio may keep it for longer
// than its owner lives, so the owner must call `Disconnect`.
class CVisioAddonSink : public DispatchFrame<IVisEventProc, IDR_HOST_TYPELIB> {
 public:
  explicit CVisioAddonSink(ICommonInterface& owner) : owner_(&owner) {}

  // Throws ComError.
  void Connect(const Automation& application);
  void Disconnect();

  HRESULT STDMETHODCALLTYPE VisEventProc(short code, IDispatch* source, int event_id, int sequence, IDispatch* subject,
                                         VARIANT more_info, VARIANT* result) override;

 protected:
  IUnknown* FindInterface(REFIID id);

 private:
  ICommonInterface* owner_;
  Automation event_;
};
