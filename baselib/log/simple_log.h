#pragma once

#include <memory>
#include <string>

#include "baselib/log/log_appender.h"

namespace SimpleLog {

// An asynchronous logger. Set it up from one thread; between Init and Shutdown any thread may post. Of more than 1,000
// pending records the oldest is dropped. Every operation may be called from DllMain, also at process exit.
class ISimpleLog {
 public:
  // Takes over the settings that an outside tool offers, if any, and opens the appenders. False without an appender.
  virtual bool Init() = 0;
  // Writes what is pending and closes the appenders. Afterwards no thread runs this module's code for the logger.
  virtual void Shutdown() = 0;
  // Shuts down and frees the logger. SimpleLogPtr calls it.
  virtual void Destroy() = 0;

  // A null text or format posts nothing. Write alone ignores the threshold.
  virtual void WriteIfLevel(const wchar_t* text, Level level) = 0;
  virtual void WriteFormat(Level level, const wchar_t* format, ...) = 0;
  virtual void Write(const wchar_t* text, Level level) = 0;
  void Debug(const wchar_t* text) { WriteIfLevel(text, Level::Debug); }
  void Info(const wchar_t* text) { WriteIfLevel(text, Level::Info); }
  void Warn(const wchar_t* text) { WriteIfLevel(text, Level::Warn); }
  void Error(const wchar_t* text) { WriteIfLevel(text, Level::Error); }
  void Fatal(const wchar_t* text) { WriteIfLevel(text, Level::Fatal); }

  // Once a tool's settings were taken over, no appender can be added and the level is fixed.
  virtual void AddAppender(std::shared_ptr<ILogAppender> appender) = 0;
  virtual void RemoveAppender(const ILogAppender* appender) = 0;
  virtual void SetLevel(Level threshold) = 0;

 protected:
  ~ISimpleLog() = default;
};

struct SimpleLogDeleter {
  void operator()(ISimpleLog* log) const { log->Destroy(); }
};
using SimpleLogPtr = std::unique_ptr<ISimpleLog, SimpleLogDeleter>;

// The prefix names the objects through which a tool hands settings over. A log file that the tool names is taken only
// from `log_folder`, as OpenOwnLogFile says; for any other the logger keeps its appenders and writes a warning.
SimpleLogPtr CreateSimpleLog(std::wstring name_prefix, std::wstring log_folder = {});

// Formats by the rules of wvnsprintfW (no floating point) and cuts very long output. Safe on any thread.
std::wstring FormatLogText(const wchar_t* format, ...);

}  // namespace SimpleLog
