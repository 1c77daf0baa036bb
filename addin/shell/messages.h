#pragma once

#include <windows.h>

#include <string>

#include "addin/resources/resource.h"

// Message boxes in the user's language. A null owner is the active window, an empty caption the add-in's title.
// Both answer the id of the pressed button.
int ShowMessage(HWND owner, UINT text_id, UINT flags);
int ShowMessageText(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
