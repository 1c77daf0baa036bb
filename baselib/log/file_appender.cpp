#include "baselib/log/file_appender.h"

#include "baselib/win/wide_text.h"

namespace SimpleLog {

bool CFileAppender::Open() {
  if (!path_.empty())
    file_ = AdoptFileHandle(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  else if (file_ && !(SetFilePointerEx(file_.get(), {}, nullptr, FILE_BEGIN) && SetEndOfFile(file_.get())))
    file_.reset();
  WriteLine(L"level", L"time", L"ThreadID", L"content");
  return file_ != nullptr;
}

void CFileAppender::Close() {
  file_.reset();
}

void CFileAppender::Append(const LogRecord& record) {
  WriteLine(GetLevelName(record.level), record.time_stamp.c_str(), std::to_wstring(record.thread_id).c_str(),
            record.text);
}

void CFileAppender::WriteLine(const wchar_t* level, const wchar_t* time, const wchar_t* thread,
                              const std::wstring& content) {
  if (!file_)
    return;
  std::wstring line = FormatWide(L"%-10s%-30s%-10s", level, time, thread);
  for (const wchar_t unit : content) {
    if (unit == L'\n' && !line.ends_with(L'\r'))
      line += L'\r';
    line += unit;
  }
  const std::string bytes = WideToUtf8(line) + "\r\n";
  DWORD written = 0;
  WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace SimpleLog
