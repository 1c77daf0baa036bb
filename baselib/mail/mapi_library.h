#pragma once

#include <memory>
#include <string>

#include "baselib/win/loaded_module.h"

// A send holds on to its library, so that another thread cannot unload it by installing a different one.
using MapiLibrary = std::shared_ptr<const LoadedModule>;

// "mapi32.dll" in the system folder, which forwards to the default client.
std::wstring SystemMapiLibraryPath();
LoadedModule LoadSystemMapiLibrary(const std::wstring& path = SystemMapiLibraryPath());
// The library that a client has registered. An empty name means the machine's default client.
LoadedModule LoadMapiLibrary(const std::wstring& client);

// One library is installed for the whole process, and is not unloaded with this module: a modeless compose window may
// still be running its code.

// Installs the library unless one is installed already. An empty one removes the installed one.
void SetMapiModule(LoadedModule library);
// First installs one if need be: one that is in the process already, the default client's, or the system's. Null when
// there is none.
MapiLibrary GetMapiModule(const std::wstring& system_library = SystemMapiLibraryPath());
// Replaces the installed library by the client's; null, with nothing changed, when that cannot be loaded. An empty name
// gives the system's library without installing it.
MapiLibrary LoadMapiLibraryForClient(const std::wstring& client);
