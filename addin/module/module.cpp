#include "addin/module/module.h"

#include <atomic>
#include <mutex>
#include <system_error>

#include "addin/module/language.h"
#include "addin/module/log.h"
#include "baselib/product/user_folders.h"
#include "baselib/win/path.h"
#include "content/startup/pdf_library.h"

namespace {

HINSTANCE g_module = nullptr;
DWORD g_loading_thread = 0;
std::atomic<int> g_locks = 0;

std::mutex g_start_lock;
std::atomic<bool> g_started = false;

}  // namespace

void AttachAddinModule(HINSTANCE module) {
  g_module = module;
  g_loading_thread = GetCurrentThreadId();
}

void StartAddinModule() {
  if (g_started)
    return;
  try {
    const std::lock_guard lock(g_start_lock);
    if (g_started)
      return;
    try {
      // The log keeps the name it would have had, had it been opened as the DLL was loaded.
      OpenAddinLog(g_loading_thread);
      LogDebug(L"DllMain");
      InitAddinLocalization(ProductCode::Editor, g_module);
    } catch (...) {
      // The add-in works on without the log, and tells of a missing language when it needs one.
    }
    g_started = true;
  } catch (const std::system_error&) {
    // The lock could not be had: the next export tries again.
  }
}

void StopAddinModule(bool process_is_ending) {
  // No lock: a thread that the ending process has killed may hold it. No export runs while the DLL is unloaded.
  LogDebug(L"DllMain");
  CloseAddinLog();
  if (!process_is_ending)
    ShutdownPdfLibrary();
  g_started = false;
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
