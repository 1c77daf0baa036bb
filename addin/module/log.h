#pragma once

#include <windows.h>

#include "BaseLib/src/log/simple_log.h"

// Opens this process's log file if the user has switched logging on. The file is named after `thread`.
void OpenAddinLog(DWORD thread);
void CloseAddinLog();
// Null while logging is off.
SimpleLog::ISimpleLog* AddinLog();

// The format is that of SimpleLog::FormatLogText: %s takes a const wchar_t*.
template <class... Arguments>
void LogDebug(const wchar_t* format, Arguments... arguments) {
  if (SimpleLog::ISimpleLog* log = AddinLog())
    log->Debug(SimpleLog::FormatLogText(format, arguments...).c_str());
}

template <class... Arguments>
void LogError(const wchar_t* format, Arguments... arguments) {
  if (SimpleLog::ISimpleLog* log = AddinLog())
    log->Error(SimpleLog::FormatLogText(format, arguments...).c_str());
}

inline void LogBegin(const wchar_t* operation) {
  LogDebug(L"%s ----- begin -----", operation);
}

inline void LogEnd(const wchar_t* operation) {
  LogDebug(L"%s ----- end -----", operation);
}
