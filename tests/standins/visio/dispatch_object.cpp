#include "tests/standins/visio/dispatch_object.h"

#include "baselib/win/wide_text.h"

namespace standin {
namespace {

class DispatchObject final : public IDispatch {
 public:
  explicit DispatchObject(std::vector<Member> members) : members_(std::move(members)) {}

  STDMETHODIMP QueryInterface(REFIID id, void** result) override {
    *result = id == IID_IUnknown || id == IID_IDispatch ? this : nullptr;
    if (!*result)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return ZeroOutput(count); }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    for (size_t i = 0; i < members_.size(); ++i) {
      *ids = static_cast<DISPID>(i + 1);
      if (EqualsIgnoreCase(members_[i].name, *names))
        return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    return ComMethod([&] {
      const Member& member = members_.at(id - 1);
      Arguments arguments;
      for (UINT i = parameters->cArgs; i > 0; --i)
        arguments.emplace_back(parameters->rgvarg[i - 1]);
      if (kind & DISPATCH_PROPERTYPUT) {
        if (parameters->cNamedArgs != 1 || *parameters->rgdispidNamedArgs != DISPID_PROPERTYPUT)
          return DISP_E_PARAMNOTFOUND;
        member.put(arguments);
      } else if (Variant value = member.get(arguments); result) {
        *result = value.Detach();
      }
      return S_OK;
    });
  }

 private:
  std::vector<Member> members_;
  ULONG references_ = 0;
};

}  // namespace

Automation MakeObject(std::vector<Member> members) {
  return Automation(new DispatchObject(std::move(members)));
}

}  // namespace standin
