#pragma once

#include <string>

#include "baselib/product/product_code.h"

// Per-user folders. The first two are created as needed; all are empty on failure.

// "Tolva Software\Continuous\" or "Tolva Software\Classic\" in the roaming application data, with that last backslash.
std::wstring GetMakerAppDataFolder(bool editor);
// A sub-folder of the product's "Tolva files". One that is named "Temp" is created hidden.
std::wstring GetProductUserFolder(ProductCode product, const std::wstring& sub_folder);
std::wstring GetMyDocumentsFolder();
