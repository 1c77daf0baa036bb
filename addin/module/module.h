#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// What the DLL's entry point does when the process loads the DLL: no more than keeping `module`, which holds the
// add-in's resources, and the thread that loads it. It runs under the loader lock.
void AttachAddinModule(HINSTANCE module);
// Opens the log and chooses the language, which would touch the shell, the registry and files under the loader lock.
// Every export that leads to the add-in's work calls it first; only the first call does anything. Any thread may call
// it, and it throws nothing.
void StartAddinModule();
// Writes the last log line and closes the log, then tears the PDF library down unless the process is ending, when
// Windows has already ended the other threads wherever they stood and takes the memory back itself.
void StopAddinModule(bool process_is_ending);
HINSTANCE AddinModule();

// The bytes of a resource of the module; empty when it is missing.
std::string_view LoadModuleResource(const wchar_t* type, int id);

// The add-in's per-user folder with its last backslash, created when missing; empty on failure.
std::wstring GetAddinDataFolder(bool editor_product);

// While one exists, COM must not unload the module.
class ModuleLock {
 public:
  ModuleLock() { Add(); }
  ~ModuleLock() { Remove(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;

  static void Add();
  static void Remove();
  static bool IsHeld();
};
