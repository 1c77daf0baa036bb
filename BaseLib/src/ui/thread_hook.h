#pragma once

#include <windows.h>

#include "BaseLib/src/win/unique_handle.h"

// Hooks the calling thread only. Null on failure.
inline UniqueHook InstallThreadHook(int kind, HOOKPROC procedure) {
  return UniqueHook(SetWindowsHookExW(kind, procedure, nullptr, GetCurrentThreadId()));
}
