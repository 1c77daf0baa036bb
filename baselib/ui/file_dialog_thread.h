#pragma once

#include <windows.h>
// Needs windows.h first.
#include <commdlg.h>

// Runs the common open or save dialog on a thread of its own and brings it to the front, which a process without
// foreground rights cannot do otherwise. The caller's messages are dispatched meanwhile. True when the user chose a
// file; after a cancel the last-error code is 0.
[[nodiscard]] bool ShowFileDialogOnThread(bool open, OPENFILENAMEW& dialog);
