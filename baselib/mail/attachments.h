#pragma once

#include <optional>
#include <string>
#include <vector>

#include "baselib/mail/email_message.h"

// The attachments that have a path, each with a display name. Nothing when a path gives none.
std::optional<std::vector<EmailAttachment>> NamedAttachments(const EmailMessage& message);

// Makes attachments fit for a client that takes only ANSI texts, and deletes the copies made for that when destroyed.
class AttachmentTempFiles {
 public:
  AttachmentTempFiles() = default;
  AttachmentTempFiles(const AttachmentTempFiles&) = delete;
  AttachmentTempFiles& operator=(const AttachmentTempFiles&) = delete;
  ~AttachmentTempFiles();

  // Replaces the names that the code page lacks, and such paths (or, if asked, all) by those of temporary copies.
  [[nodiscard]] bool MakeAnsi(std::vector<EmailAttachment>& attachments, bool copy_all);

 private:
  std::optional<std::wstring> Copy(const std::wstring& path);

  std::vector<std::wstring> folders_;
};
