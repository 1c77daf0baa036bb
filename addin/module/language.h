#pragma once

#include <windows.h>

#include <string>

#include "addin/resources/resource.h"
#include "baselib/lang/localization.h"
#include "baselib/product/product_code.h"

// The names that the localisation object holds for the add-in.
inline constexpr int kProductName = 0;
inline constexpr int kPrinterName = 1;
inline constexpr int kWebProductName = 4;

void InitAddinLocalization(ProductCode product, HINSTANCE module);
// Stores the product's names, the default caption and the button texts of message boxes. False without a language.
bool LoadProductTitleTexts();

Localization::ILocalization& AddinLocalization();
// Throws when the module could not choose a language at its start.
Localization::ILanguage& AddinLanguage();
bool IsRightToLeft();

// The language pack's text, or else the string table's.
std::wstring LoadText(UINT id);
// The same with `value` in place of "%s". A pack's text is never used as a format.
std::wstring LoadText(UINT id, const std::wstring& value);
// "PRODUCT Add-in", cut to the length of a window title.
std::wstring AddinTitle();
