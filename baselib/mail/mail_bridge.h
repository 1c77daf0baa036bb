#pragma once

#include <windows.h>

#include <cstddef>

#include "baselib/mail/email_message.h"

// What the bridge's "SendEmail" is given besides the To list, the body and the subject. No text is null.
struct SendEmailOptions {
  bool flag = true;
  // Joined with "|".
  const wchar_t* attachment_paths = nullptr;
  const void* reserved = nullptr;
  // Every address followed by ";".
  const wchar_t* cc = nullptr;
  const wchar_t* bcc = nullptr;
};
static_assert(sizeof(SendEmailOptions) == 40 && offsetof(SendEmailOptions, attachment_paths) == 8 &&
              offsetof(SendEmailOptions, cc) == 24);

// Offers the message to the suite's "MailBridge.dll" beside the host executable, which sends through Outlook.
// False when it is missing or does not report the message as sent.
[[nodiscard]] bool SendThroughMailBridge(const EmailMessage& message, bool show_dialog, HWND owner);
