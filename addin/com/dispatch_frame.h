#pragma once

#include "addin/com/automation.h"

// A TYPELIB resource of this module, whether registered or not. Throws ComError.
ComPtr<ITypeLib> LoadModuleTypeLibrary(int resource_id);
ComPtr<ITypeInfo> LoadModuleTypeInfo(int resource_id, REFIID interface_id);

// Implements the IDispatch part of a dual interface from a type library of this module. What the interface does not
// have is passed on to `fallback`, whose member ids must differ from the interface's.
template <class Interface, int kTypeLibrary>
class DispatchFrame : public Interface {
 public:
  explicit DispatchFrame(IDispatch* fallback = nullptr) : fallback_(fallback) {}

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return ComOutput(count, [] { return 1u; });
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return ComOutput(info, [&] {
      if (index != 0)
        throw ComError(DISP_E_BADINDEX);
      return ComPtr<ITypeInfo>(type_info_).Detach();
    });
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    const HRESULT code = type_info_->GetIDsOfNames(names, count, ids);
    if (code != DISP_E_UNKNOWNNAME || !fallback_)
      return code;
    return fallback_->GetIDsOfNames(reserved, names, count, locale, ids);
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID reserved, LCID locale, WORD kind, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* bad_argument) override {
    const HRESULT code =
        type_info_->Invoke(static_cast<Interface*>(this), member, kind, parameters, result, exception, bad_argument);
    if (code != DISP_E_MEMBERNOTFOUND || !fallback_)
      return code;
    return fallback_->Invoke(member, reserved, locale, kind, parameters, result, exception, bad_argument);
  }

 private:
  const ComPtr<ITypeInfo> type_info_ = LoadModuleTypeInfo(kTypeLibrary, __uuidof(Interface));
  IDispatch* const fallback_;
};
