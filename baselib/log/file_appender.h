#pragma once

#include <string>

#include "baselib/log/log_appender.h"
#include "baselib/win/unique_handle.h"

namespace SimpleLog {

// Writes records as UTF-8 lines in fixed columns. Nothing is buffered, so the file is complete if the process dies.
class CFileAppender final : public ILogAppender {
 public:
  explicit CFileAppender(std::wstring path) : path_(std::move(path)) {}
  // Writes into a file that is open already.
  explicit CFileAppender(UniqueHandle file) : file_(std::move(file)) {}

  // Replaces an existing file, or empties the open one.
  bool Open() override;
  void Close() override;
  void Append(const LogRecord& record) override;

 private:
  void WriteLine(const wchar_t* level, const wchar_t* time, const wchar_t* thread, const std::wstring& content);

  std::wstring path_;
  UniqueHandle file_;
};

}  // namespace SimpleLog
