/*
 * Creates COM objects of one class on request, and lets a client hold a module lock through
 * LockServer.
 */
#pragma once

#include "addin/com/com_object.h"

// Creates objects of `Class`. Make it with CComObject.
template <class Class>
class ClassFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** result) override {
    if (!result)
      return E_POINTER;
    *result = nullptr;
    if (outer)
      return CLASS_E_NOAGGREGATION;
    // The temporary ComPtr holds a reference while QueryInterface adds the caller's. If the
    // interface is not supported, its release destroys the new object.
    return ComMethod([&] { return CComObject<Class>::Create()->QueryInterface(id, result); });
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ModuleLock::Add();
    else
      ModuleLock::Remove();
    return S_OK;
  }

 protected:
  IUnknown* FindInterface(REFIID id) { return id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr; }
};
