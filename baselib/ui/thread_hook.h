#pragma once

#include <windows.h>

#include "baselib/win/unique_handle.h"

// Hooks the calling thread only. Null on failure.
inline UniqueHook InstallThreadHook(int kind, HOOKPROC procedure) {
  return UniqueHook(SetWindowsHookExW(kind, procedure, nullptr, GetCurrentThreadId()));
}
