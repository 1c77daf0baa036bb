#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Opens the log and chooses the language. `module` holds the add-in's resources.
void StartAddinModule(HINSTANCE module);
void StopAddinModule();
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
