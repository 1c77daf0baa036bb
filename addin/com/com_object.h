#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

#include "addin/com/automation.h"
#include "addin/module/module.h"

// Completes `Class` with IUnknown. `Class` supplies `IUnknown* FindInterface(REFIID)`. While an object lives, the
// module stays loaded.
template <class Class>
class CComObject final : private ModuleLock, public Class {
 public:
  template <class... Arguments>
  static ComPtr<CComObject> Create(Arguments&&... arguments) {
    return ComPtr<CComObject>(new CComObject(std::forward<Arguments>(arguments)...));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
    if (!result)
      return E_POINTER;
    *result = this->FindInterface(id);
    if (!*result)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }

 private:
  using Class::Class;
  virtual ~CComObject() = default;  // NOLINT(modernize-use-override): only some classes have one to override.

  std::atomic<ULONG> references_ = 0;
};
