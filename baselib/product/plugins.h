#pragma once

#include <windows.h>

#include <string>

#include "baselib/product/product_code.h"
#include "baselib/win/loaded_module.h"

enum class PluginLocation {
  System = 0,
  // "Plugins" and "Plugins\Halvane\x64" in the product's install folder.
  Plugins = 1,
  HalvanePlugins = 2,
  // The name is a path with a folder part.
  FullPath = 3,
};

// Empty when the product is not installed, or when a full path has no folder part.
std::wstring GetPluginPath(const std::wstring& name, PluginLocation location, ProductCode product);
// The plug-in finds its own imports beside itself and in `more_folder`, never in the current folder.
LoadedModule LoadPluginLibrary(const std::wstring& name, PluginLocation location, ProductCode product,
                               const std::wstring& more_folder = {});

// Whether both rights-management files are installed. Neither is loaded.
bool IsRMSPluginPresent(ProductCode product);
// Asks the loaded rights-management library, which may be null, whether it can be used.
bool IsRMSLibraryAvailable(ProductCode product, HMODULE library);

std::wstring GetPrinterPluginName();
