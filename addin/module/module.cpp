#include "addin/module/module.h"

#include <atomic>

#include "BaseLib/src/product/user_folders.h"
#include "BaseLib/src/win/path.h"
#include "addin/module/language.h"
#include "addin/module/log.h"
#include "pdf/startup/pdf_library.h"

namespace {

HINSTANCE g_module = nullptr;
std::atomic<int> g_locks = 0;

}  // namespace

void StartAddinModule(HINSTANCE module) {
  g_module = module;
  OpenAddinLog();
  LogDebug(L"DllMain");
  InitAddinLocalization(ProductCode::Editor, module);
}

void StopAddinModule() {
  LogDebug(L"DllMain");
  CloseAddinLog();
  ShutdownPdfLibrary();
}

HINSTANCE AddinModule() {
  return g_module;
}

std::string_view LoadModuleResource(const wchar_t* type, int id) {
  HRSRC resource = FindResourceW(g_module, MAKEINTRESOURCEW(id), type);
  const void* bytes = resource ? LockResource(LoadResource(g_module, resource)) : nullptr;
  if (!bytes)
    return {};
  return {static_cast<const char*>(bytes), SizeofResource(g_module, resource)};
}

std::wstring GetAddinDataFolder(bool editor_product) {
  const std::wstring folder = JoinPath(GetMakerAppDataFolder(editor_product), L"Tolva Halvane");
  return !folder.empty() && EnsureFolderExists(folder) ? folder + L"\\" : L"";
}

void ModuleLock::Add() {
  ++g_locks;
}

void ModuleLock::Remove() {
  --g_locks;
}

bool ModuleLock::IsHeld() {
  return g_locks > 0;
}
