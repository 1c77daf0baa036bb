#include "baselib/log/simple_log.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "baselib/log/file_appender.h"
#include "baselib/log/hand_over.h"
#include "baselib/win/loaded_module.h"
#include "baselib/win/wide_text.h"

namespace SimpleLog {
namespace {

constexpr size_t kMaxPendingRecords = 1000;
constexpr size_t kMaxFormattedUnits = 0xFFFFF;

using ShutdownQuery = BOOLEAN WINAPI();

std::wstring MakeTimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FormatWide(L"%04u/%02u/%02u-%02u:%02u:%02u-%03u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                    now.wSecond, now.wMilliseconds);
}

// The worker is a work item of the system's thread pool, not a thread of our own, because Shutdown runs in DllMain.
// A thread cannot end while the loader lock is held, and one that merely signals its end is still inside the module
// that is about to be unmapped. The pool tells when a callback has left the module, and needs no loader lock for it.
class CSimpleLog final : public ISimpleLog {
 public:
  CSimpleLog(std::wstring name_prefix, std::wstring log_folder)
      : name_prefix_(std::move(name_prefix)), log_folder_(std::move(log_folder)) {}

  bool Init() override;
  void Shutdown() override;
  void Destroy() override;

  void WriteIfLevel(const wchar_t* text, Level level) override;
  void WriteFormat(Level level, const wchar_t* format, ...) override;
  void Write(const wchar_t* text, Level level) override;

  void AddAppender(std::shared_ptr<ILogAppender> appender) override;
  void RemoveAppender(const ILogAppender* appender) override;
  void SetLevel(Level threshold) override;

 private:
  static void CALLBACK WorkerProc(PTP_CALLBACK_INSTANCE, void* log, PTP_WORK);

  void TakeHandOver();
  void Post(LogRecord record);
  std::optional<LogRecord> TakeNextRecord();
  void DispatchRecord(const LogRecord& record);
  void DispatchPending();

  // Windows has then killed every other thread, wherever it stood.
  bool IsProcessExiting() const { return shutdown_in_progress_ && shutdown_in_progress_(); }
  // Does not own the lock when a killed thread took it along.
  std::unique_lock<std::mutex> Lock() {
    return IsProcessExiting() ? std::unique_lock(mutex_, std::try_to_lock) : std::unique_lock(mutex_);
  }

  ShutdownQuery* const shutdown_in_progress_ =
      FindModuleEntry<ShutdownQuery>(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress");
  const std::wstring name_prefix_;
  const std::wstring log_folder_;
  // A tool's log file that was not ours to open.
  std::wstring refused_log_file_;
  Level threshold_ = Level::Invalid;
  bool handed_over_ = false;
  std::vector<std::shared_ptr<ILogAppender>> appenders_;
  PTP_WORK worker_ = nullptr;

  std::mutex mutex_;
  std::deque<LogRecord> pending_;
  bool accepting_ = false;
  bool worker_submitted_ = false;
};

bool CSimpleLog::Init() {
  if (worker_)
    return true;
  TakeHandOver();
  if (appenders_.empty())
    return false;
  for (const auto& appender : appenders_)
    appender->Open();
  worker_ = CreateThreadpoolWork(WorkerProc, this, nullptr);
  accepting_ = worker_ != nullptr;
  if (!refused_log_file_.empty())
    Write((L"A tool named a log file outside the log folder, which is not used: " + refused_log_file_).c_str(),
          Level::Warn);
  return accepting_;
}

void CSimpleLog::TakeHandOver() {
  const std::optional<HandOverSettings> settings = ReadHandOverSettings(name_prefix_);
  if (!settings)
    return;
  SetLevel(settings->level);
  if (settings->log_file.empty())
    return;
  UniqueHandle log_file = OpenOwnLogFile(settings->log_file, log_folder_);
  if (!log_file) {
    refused_log_file_ = settings->log_file;
    return;
  }
  appenders_ = {std::make_shared<CFileAppender>(std::move(log_file))};
  handed_over_ = true;
  SignalHandOverTaken(name_prefix_);
}

void CSimpleLog::Shutdown() {
  if (!worker_)
    return;
  if (const auto lock = Lock())
    accepting_ = false;
  if (!IsProcessExiting()) {
    WaitForThreadpoolWorkCallbacks(worker_, /*fCancelPendingCallbacks=*/TRUE);
    CloseThreadpoolWork(worker_);
  }
  worker_ = nullptr;
  DispatchPending();
  for (const auto& appender : appenders_)
    appender->Close();
}

void CSimpleLog::Destroy() {
  Shutdown();
  // A killed thread may have left the queue half changed.
  if (!IsProcessExiting())
    delete this;
}

void CSimpleLog::WriteIfLevel(const wchar_t* text, Level level) {
  if (level >= threshold_)
    Write(text, level);
}

void CSimpleLog::WriteFormat(Level level, const wchar_t* format, ...) {
  if (!format || level < threshold_)
    return;
  va_list arguments;
  va_start(arguments, format);
  const std::wstring text = FormatWideV(format, arguments).substr(0, kMaxFormattedUnits);
  va_end(arguments);
  Write(text.c_str(), level);
}

void CSimpleLog::Write(const wchar_t* text, Level level) {
  try {
    if (text)
      Post({text, level, MakeTimeStamp(), GetCurrentThreadId()});
  } catch (const std::bad_alloc&) {
    // A lost line must not fail the work that is being logged.
  }
}

void CSimpleLog::Post(LogRecord record) {
  const auto lock = Lock();
  if (!lock || !accepting_)
    return;
  if (pending_.size() == kMaxPendingRecords)
    pending_.pop_front();
  pending_.push_back(std::move(record));
  if (!std::exchange(worker_submitted_, true) && !IsProcessExiting())
    SubmitThreadpoolWork(worker_);
}

void CALLBACK CSimpleLog::WorkerProc(PTP_CALLBACK_INSTANCE, void* log, PTP_WORK) {
  static_cast<CSimpleLog*>(log)->DispatchPending();
}

void CSimpleLog::DispatchPending() {
  while (const std::optional<LogRecord> record = TakeNextRecord())
    DispatchRecord(*record);
}

std::optional<LogRecord> CSimpleLog::TakeNextRecord() {
  const auto lock = Lock();
  if (!lock)
    return std::nullopt;
  if (pending_.empty()) {
    worker_submitted_ = false;
    return std::nullopt;
  }
  LogRecord record = std::move(pending_.front());
  pending_.pop_front();
  return record;
}

void CSimpleLog::DispatchRecord(const LogRecord& record) {
  for (const auto& appender : appenders_) {
    try {
      appender->Append(record);
    } catch (const std::exception&) {
      // Nothing may leave a pool callback; the other appenders still get the record.
    }
  }
}

void CSimpleLog::AddAppender(std::shared_ptr<ILogAppender> appender) {
  if (appender && !handed_over_ && std::ranges::find(appenders_, appender) == appenders_.end())
    appenders_.push_back(std::move(appender));
}

void CSimpleLog::RemoveAppender(const ILogAppender* appender) {
  std::erase_if(appenders_, [appender](const auto& listed) { return listed.get() == appender; });
}

void CSimpleLog::SetLevel(Level threshold) {
  if (!handed_over_ && threshold != Level::Invalid)
    threshold_ = threshold;
}

}  // namespace

SimpleLogPtr CreateSimpleLog(std::wstring name_prefix, std::wstring log_folder) {
  return SimpleLogPtr(new (std::nothrow) CSimpleLog(std::move(name_prefix), std::move(log_folder)));
}

std::wstring FormatLogText(const wchar_t* format, ...) {
  constexpr wchar_t kFault[] = L"log content is too long or format is not match";
  constexpr size_t kGrowth = 16;
  if (!format)
    return kFault;
  for (size_t capacity = 256;; capacity = std::min(capacity * kGrowth, kMaxFormattedUnits)) {
    std::wstring text(capacity, L'\0');
    va_list arguments;
    va_start(arguments, format);
    const int result = wvnsprintfW(text.data(), static_cast<int>(capacity), format, arguments);
    va_end(arguments);
    text.resize(std::min(text.find(L'\0'), capacity - 1));
    // The formatter reports a full buffer and a bad format alike.
    if (text.size() < capacity - 1)
      return result < 0 ? kFault : text;
    if (capacity == kMaxFormattedUnits)
      return text;
  }
}

}  // namespace SimpleLog
