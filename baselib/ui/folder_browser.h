#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Shows the shell's folder browser with the given BIF_ flags. Nothing when the user cancels or picks something that
// is not in the file system.
std::optional<std::wstring> PickFolder(HWND owner, const wchar_t* title, UINT flags);
