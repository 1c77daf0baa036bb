#pragma once

#include <windows.h>

#include <string>

// Makes the next edit control of this thread that is pasted into insert `text` in place of the clipboard's content,
// for that paste and all its later ones. One control at a time is served. False when the hook cannot be installed.
[[nodiscard]] bool ReplaceNextPaste(std::wstring text);
