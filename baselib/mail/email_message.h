#pragma once

#include <string>
#include <vector>

struct EmailAttachment {
  std::wstring path;
  // What the mail client shows; empty means the path's file name.
  std::wstring name;
};

// Addresses separated by ";" or line feeds, without surrounding spaces and without repetitions.
std::vector<std::wstring> SplitRecipients(const std::wstring& text);
std::wstring JoinRecipients(const std::vector<std::wstring>& addresses);

// A message to be sent: a plain value.
class EmailMessage {
 public:
  void SetSubject(std::wstring subject) { subject_ = std::move(subject); }
  const std::wstring& GetSubject() const { return subject_; }
  void SetBody(std::wstring body) { body_ = std::move(body); }
  const std::wstring& GetBody() const { return body_; }

  // Each replaces its list.
  void AddTo(const std::wstring& recipients) { to_ = SplitRecipients(recipients); }
  void AddCc(const std::wstring& recipients) { cc_ = SplitRecipients(recipients); }
  void AddBcc(const std::wstring& recipients) { bcc_ = SplitRecipients(recipients); }
  const std::vector<std::wstring>& GetTo() const { return to_; }
  const std::vector<std::wstring>& GetCc() const { return cc_; }
  const std::vector<std::wstring>& GetBcc() const { return bcc_; }
  size_t GetToCount() const { return to_.size(); }
  size_t GetCcCount() const { return cc_.size(); }
  size_t GetBccCount() const { return bcc_.size(); }

  void AddAttachment(EmailAttachment attachment) { attachments_.push_back(std::move(attachment)); }
  const std::vector<EmailAttachment>& GetAttachments() const { return attachments_; }
  size_t GetAttachmentCount() const { return attachments_.size(); }
  const EmailAttachment& GetAttachment(size_t index) const { return attachments_.at(index); }

  // Keeps the message away from the mail bridge DLL.
  bool skip_bridge = false;

 private:
  std::wstring subject_;
  std::wstring body_;
  std::vector<std::wstring> to_;
  std::vector<std::wstring> cc_;
  std::vector<std::wstring> bcc_;
  std::vector<EmailAttachment> attachments_;
};

// Whether the ANSI code page carries every address, and every text of the message.
bool AreRecipientsAnsiRepresentable(const EmailMessage& message);
bool IsMessageAnsiRepresentable(const EmailMessage& message);
