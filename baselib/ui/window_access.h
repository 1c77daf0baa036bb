#pragma once

#include <windows.h>

#include <string>

// The whole text of a window or control.
std::wstring WindowText(HWND window);

// Empty for a null or dead window.
std::wstring WindowClassName(HWND window);

// Lays the window, and the children created in it afterwards, out from right to left.
void MirrorWindow(HWND window);

// Installs `procedure` as the window's procedure and returns the one it had.
WNDPROC ReplaceWindowProc(HWND window, WNDPROC procedure);
