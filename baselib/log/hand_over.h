#pragma once

#include <optional>
#include <string>

#include "baselib/log/log_appender.h"
#include "baselib/win/unique_handle.h"

namespace SimpleLog {

// What an outside tool asks of a logger. It names an INI file in the file mapping "<prefix>_Setting" and then waits
// for the event "<prefix>_Finish".
struct HandOverSettings {
  Level level = Level::Invalid;
  // Empty when the INI file gives only a level.
  std::wstring log_file;
};

// Nothing when no tool is waiting or its INI file has no valid level.
std::optional<HandOverSettings> ReadHandOverSettings(const std::wstring& name_prefix);
// Opens a log file that a tool names, to be emptied, where that may be done: any process can offer one, so only a
// ".log" file directly in our own log folder, compared once "..", links and case are resolved, and not a second name
// of another file. What is checked is the file opened, so that nothing put in its place meanwhile is written. Null
// otherwise.
UniqueHandle OpenOwnLogFile(const std::wstring& file, const std::wstring& log_folder);
void SignalHandOverTaken(const std::wstring& name_prefix);

}  // namespace SimpleLog
