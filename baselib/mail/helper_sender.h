#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "baselib/mail/email_sender.h"

// All of a sender but its transport: observers, the worker thread, and the busy and cancel flags.
// SendAsync throws std::bad_weak_ptr unless a std::shared_ptr owns the sender.
class HelperEmailSender : public EmailSender, public std::enable_shared_from_this<HelperEmailSender> {
 public:
  void AddObserver(EmailSenderObserver* observer) override;
  void RemoveObserver(EmailSenderObserver* observer) override;
  void RemoveAllObservers() override { observers_.clear(); }

  void SetMessage(EmailMessage message) override { message_ = std::move(message); }
  EmailResult Send() override;
  void SendAsync() override;
  void Cancel() override { cancelled_ = true; }
  bool IsBusy() const override { return busy_; }

 protected:
  // The transport. It does not report its completion itself; an exception counts as a failure.
  virtual EmailResult SendImpl() { return {EmailStatus::Failed}; }

  void NotifyProgress(float progress) const;
  void NotifyMessage(const wchar_t* text) const;
  void NotifyAborted() const;

  const EmailMessage& message() const { return message_; }
  bool IsCancelled() const { return cancelled_; }

 private:
  static DWORD WINAPI WorkerProc(void* job);

  bool StartWorker(std::shared_ptr<HelperEmailSender> self);
  EmailResult RunTransport();
  void NotifyStarted() const;
  void NotifyCompleted(EmailResult result) const;

  EmailMessage message_;
  std::vector<EmailSenderObserver*> observers_;
  std::atomic<bool> busy_ = false;
  std::atomic<bool> cancelled_ = false;
};
