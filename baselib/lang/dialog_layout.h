#pragma once

#include <windows.h>

#include <string_view>

#include "baselib/lang/language_pack.h"

namespace Localization {

// Gives the dialog and its descendants the texts and rectangles of the pack. `scale` is the display's, against 96 dots
// per inch.
void ApplyDialogEntries(const LanguagePack& pack, HWND dialog, UINT dialog_id, std::string_view group, double scale);

// Enlarges a window and its children by 7.5% unless the scale is close to 1 or a multiple of 0.5.
void EnlargeAtUnevenScale(HWND window, double scale);

}  // namespace Localization
