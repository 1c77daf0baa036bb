// The DLL's entry point and its four exports.

#include "addin/com/class_factory.h"
#include "addin/com/registrar.h"
#include "addin/module/module.h"
#include "addin/visio/visio_addin.h"
#include "baselib/win/path.h"
#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

// The thread callback of mingw's thread library.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;

namespace {

// The thread library keeps two handles for a thread that it has met, and closes them only when the thread ends.
void ReleaseThreadRecord(HINSTANCE module) {
  __xl_f(module, DLL_THREAD_DETACH, nullptr);
}

std::wstring GuidText(REFGUID guid) {
  wchar_t text[sizeof("{00000000-0000-0000-0000-000000000000}")];
  StringFromGUID2(guid, text, std::size(text));
  return text;
}

TLIBATTR AttributesOf(ITypeLib& library) {
  TLIBATTR* lent = nullptr;
  ThrowIfFailed(library.GetLibAttr(&lent));
  const TLIBATTR attributes = *lent;
  library.ReleaseTLibAttr(lent);
  return attributes;
}

HRESULT UpdateRegistry(bool add) {
  std::wstring module = ModuleFilePath(AddinModule());
  const ComPtr<ITypeLib> library = LoadModuleTypeLibrary(IDR_ADDIN_TYPELIB);
  const TLIBATTR about = AttributesOf(*library.Get());
  for (int script : {IDR_MODULE_SCRIPT, IDR_CLASS_SCRIPT}) {
    RunRegistrarScript(
        Utf8ToWide(LoadModuleResource(L"REGISTRY", script)),
        {{L"%MODULE%", module}, {L"%CLSID%", GuidText(__uuidof(VisioAddinVL))}, {L"%LIBID%", GuidText(about.guid)}},
        add);
  }
  if (add)
    return RegisterTypeLib(library.Get(), module.data(), nullptr);
  if (!RegistryKey::Open(HKEY_CLASSES_ROOT, L"TypeLib\\" + GuidText(about.guid)))
    return S_OK;
  return UnRegisterTypeLib(about.guid, about.wMajorVerNum, about.wMinorVerNum, about.lcid, about.syskind);
}

}  // namespace

// Under the loader lock only what cannot wait for another thread or load a DLL: the log and the language are opened by
// the first export that leads to work, and the process's end waits for nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* process_is_ending) {
  try {
    if (reason == DLL_PROCESS_ATTACH) {
      DisableThreadLibraryCalls(module);
      AttachAddinModule(module);
    } else if (reason == DLL_PROCESS_DETACH) {
      StopAddinModule(process_is_ending != nullptr);
      if (!process_is_ending)
        ReleaseThreadRecord(module);
    }
  } catch (...) {
    // The host must start, and end, also when the log cannot.
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() {
  return ModuleLock::IsHeld() ? S_FALSE : S_OK;
}

STDAPI DllGetClassObject(REFCLSID class_id, REFIID interface_id, void** result) {
  if (!result)
    return E_POINTER;
  *result = nullptr;
  if (class_id != __uuidof(VisioAddinVL))
    return CLASS_E_CLASSNOTAVAILABLE;
  StartAddinModule();
  return ComMethod(
      [&] { return CComObject<ClassFactory<CVisioAddinVL>>::Create()->QueryInterface(interface_id, result); });
}

STDAPI DllRegisterServer() {
  StartAddinModule();
  return ComMethod([] { return UpdateRegistry(true); });
}

STDAPI DllUnregisterServer() {
  StartAddinModule();
  return ComMethod([] { return UpdateRegistry(false); });
}
