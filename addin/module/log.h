#pragma once

#include <windows.h>

#include <new>

#include "baselib/log/simple_log.h"

// Opens this process's log file if the user has switched logging on. The file is named after `thread`.
void OpenAddinLog(DWORD thread);
void CloseAddinLog();
// Null while logging is off.
SimpleLog::ISimpleLog* AddinLog();

// The format is that of SimpleLog::FormatLogText: %s takes a const wchar_t*. A line that finds no memory is lost: the
// work that is being logged goes on, also on a thread or in a window procedure that nothing may leave.
template <class... Arguments>
void LogLine(SimpleLog::Level level, const wchar_t* format, Arguments... arguments) {
  SimpleLog::ISimpleLog* log = AddinLog();
  if (!log)
    return;
  try {
    log->WriteIfLevel(SimpleLog::FormatLogText(format, arguments...).c_str(), level);
  } catch (const std::bad_alloc&) {
    // The line is lost.
  }
}

template <class... Arguments>
void LogDebug(const wchar_t* format, Arguments... arguments) {
  LogLine(SimpleLog::Level::Debug, format, arguments...);
}

template <class... Arguments>
void LogError(const wchar_t* format, Arguments... arguments) {
  LogLine(SimpleLog::Level::Error, format, arguments...);
}

inline void LogBegin(const wchar_t* operation) {
  LogDebug(L"%s ----- begin -----", operation);
}

inline void LogEnd(const wchar_t* operation) {
  LogDebug(L"%s ----- end -----", operation);
}
