#pragma once

#include <cstdint>
#include <string>

namespace SimpleLog {

// Any other number may be posted too.
enum class Level : int32_t { Invalid = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };

const wchar_t* GetLevelName(Level level);

struct LogRecord {
  std::wstring text;
  Level level = Level::Invalid;
  std::wstring time_stamp;
  uint32_t thread_id = 0;
};

// Where a logger's records go. The logger makes one call at a time, though not always from the same thread.
class ILogAppender {
 public:
  virtual ~ILogAppender() = default;

  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual void Append(const LogRecord& record) = 0;
};

}  // namespace SimpleLog
