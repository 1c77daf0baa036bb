#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "baselib/mail/email_message.h"

// The mail agent may report further numbers, which are passed on.
enum class EmailStatus : int32_t {
  // Or handed to the mail client.
  Sent = 0,
  Cancelled = 1,
  Failed = 2,
  ThreadNotStarted = 3,
  Busy = 4,
  AgentNotStarted = 5,
  AgentEnded = 6,
  AttachmentNotPrepared = 7,
  AttachmentNotOpened = 8,
  LogonFailed = 11,
};

struct EmailResult {
  EmailStatus status = EmailStatus::Sent;
  // The transport's own return value.
  int64_t code = 0;

  bool operator==(const EmailResult&) const = default;
};

// After SendAsync, calls arrive on the worker thread.
class EmailSenderObserver {
 public:
  virtual ~EmailSenderObserver() = default;

  virtual void OnStarted() = 0;
  // Exactly once for every send.
  virtual void OnCompleted(EmailResult result) = 0;
  virtual void OnProgress(float progress) = 0;
  virtual void OnAborted() = 0;
  virtual void OnMessage(const wchar_t* text) = 0;
};

// Hands a message to the user's mail client. While a send runs, neither the message nor the observers may change.
class EmailSender {
 public:
  virtual ~EmailSender() = default;

  // Observers are not owned.
  virtual void AddObserver(EmailSenderObserver* observer) = 0;
  virtual void RemoveObserver(EmailSenderObserver* observer) = 0;
  virtual void RemoveAllObservers() = 0;

  virtual void SetMessage(EmailMessage message) = 0;
  virtual EmailResult Send() = 0;
  // The worker thread keeps the sender alive; the result goes to the observers.
  virtual void SendAsync() = 0;
  // Honoured before and after the call into the mail client, which is not interrupted.
  virtual void Cancel() = 0;
  // True during a worker-thread send only.
  virtual bool IsBusy() const = 0;
};

// `client` is a name from GetDefaultMailClient. With `show_dialog` the client shows its compose window instead of
// sending at once. `allow_agent` permits the helper process for an Outlook of the other bitness.
std::shared_ptr<EmailSender> CreateEmailSender(const std::wstring& client, HWND owner, bool show_dialog,
                                               bool allow_agent);
