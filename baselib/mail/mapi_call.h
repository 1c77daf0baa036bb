#pragma once

#include <windows.h>

#include <vector>

#include "baselib/mail/email_sender.h"

enum class MapiEncoding { Ansi, Unicode };

struct MapiCall {
  MapiEncoding encoding = MapiEncoding::Ansi;
  HWND owner = nullptr;
  bool show_dialog = false;
  bool allow_modeless = false;
};

// Calls MAPISendMail or MAPISendMailW of the library, which may be null, and interprets its answer. `files` stands in
// for the message's own attachments.
EmailResult CallMapiSendMail(HMODULE library, const MapiCall& call, const EmailMessage& message,
                             const std::vector<EmailAttachment>& files);
