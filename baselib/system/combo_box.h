#pragma once

#include <windows.h>

// Sizes a combo box so that its drop-down list shows `count` items.
void SetComboBoxVisibleItems(HWND combo_box, int count);
