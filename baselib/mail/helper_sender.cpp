#include "baselib/mail/helper_sender.h"

#include <algorithm>

#include "baselib/win/loaded_module.h"

namespace {

// Keeps the sender alive, and its code loaded, for as long as the worker runs. So nobody has to wait for the worker.
struct WorkerJob {
  std::shared_ptr<HelperEmailSender> sender;
  LoadedModule module;
};

LoadedModule ReferenceThisModule() {
  static constexpr wchar_t kInThisModule = 0;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &kInThisModule, &module);
  return LoadedModule(module);
}

}  // namespace

void HelperEmailSender::AddObserver(EmailSenderObserver* observer) {
  if (observer && std::ranges::find(observers_, observer) == observers_.end())
    observers_.push_back(observer);
}

void HelperEmailSender::RemoveObserver(EmailSenderObserver* observer) {
  std::erase(observers_, observer);
}

EmailResult HelperEmailSender::Send() {
  cancelled_ = false;
  NotifyStarted();
  return RunTransport();
}

void HelperEmailSender::SendAsync() {
  std::shared_ptr<HelperEmailSender> self = shared_from_this();
  NotifyStarted();
  if (busy_.exchange(true))
    return NotifyCompleted({EmailStatus::Busy});
  cancelled_ = false;
  if (!StartWorker(std::move(self))) {
    busy_ = false;
    NotifyCompleted({EmailStatus::ThreadNotStarted});
  }
}

bool HelperEmailSender::StartWorker(std::shared_ptr<HelperEmailSender> self) {
  std::unique_ptr<WorkerJob> job(new (std::nothrow) WorkerJob{std::move(self), ReferenceThisModule()});
  const UniqueHandle thread(job ? CreateThread(nullptr, 0, WorkerProc, job.get(), 0, nullptr) : nullptr);
  return thread && job.release();
}

DWORD WINAPI HelperEmailSender::WorkerProc(void* job) {
  std::unique_ptr<WorkerJob> owned(static_cast<WorkerJob*>(job));
  try {
    owned->sender->RunTransport();
  } catch (...) {
    // An observer threw, and there is no caller to tell.
  }
  owned->sender->busy_ = false;
  const HMODULE module = owned->module.release();
  owned.reset();
  FreeLibraryAndExitThread(module, 0);
}

EmailResult HelperEmailSender::RunTransport() {
  EmailResult result;
  try {
    result = SendImpl();
  } catch (const std::exception&) {
    result = {EmailStatus::Failed};
  }
  NotifyCompleted(result);
  return result;
}

void HelperEmailSender::NotifyStarted() const {
  for (EmailSenderObserver* observer : observers_)
    observer->OnStarted();
  NotifyProgress(0);
}

void HelperEmailSender::NotifyCompleted(EmailResult result) const {
  NotifyProgress(result.status == EmailStatus::Sent ? 1 : 0);
  for (EmailSenderObserver* observer : observers_)
    observer->OnCompleted(result);
}

void HelperEmailSender::NotifyProgress(float progress) const {
  for (EmailSenderObserver* observer : observers_)
    observer->OnProgress(progress);
}

void HelperEmailSender::NotifyMessage(const wchar_t* text) const {
  for (EmailSenderObserver* observer : observers_)
    observer->OnMessage(text);
}

void HelperEmailSender::NotifyAborted() const {
  for (EmailSenderObserver* observer : observers_)
    observer->OnAborted();
}
