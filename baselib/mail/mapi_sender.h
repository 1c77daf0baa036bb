#pragma once

#include <functional>
#include <string>

#include "baselib/mail/helper_sender.h"
#include "baselib/mail/mail_agent.h"
#include "baselib/mail/mail_clients.h"
#include "baselib/mail/mapi_call.h"
#include "baselib/mail/mapi_library.h"

// What decides the route on this machine. Outlook is asked about only when it matters, because that can be slow.
struct MailEnvironment {
  std::wstring system_library = SystemMapiLibraryPath();
  std::function<int()> outlook_major_version = GetOutlookMajorVersion;
  std::function<bool(const std::wstring& client)> is_outlook_bitness_different = IsOutlookBitnessDifferent;
  std::wstring agent_path = GetMailAgentPath();
};

// Sends through Simple MAPI, the mail bridge or the mail agent. The arguments are those of CreateEmailSender.
class MapiEmailSender final : public HelperEmailSender {
 public:
  MapiEmailSender(std::wstring client, HWND owner, bool show_dialog, bool allow_agent, MailEnvironment environment = {})
      : client_(std::move(client)),
        owner_(owner),
        show_dialog_(show_dialog),
        allow_agent_(allow_agent),
        environment_(std::move(environment)) {}

 private:
  enum class Route { Ansi, Unicode, Agent };

  EmailResult SendImpl() override;
  Route ChooseRoute() const;

  EmailResult SendMapiUnicode();
  EmailResult SendMapiAnsi();
  EmailResult CallClient(MapiEncoding encoding, const std::vector<EmailAttachment>& files);
  void ShowDialogWithoutRecipients();

  EmailResult SendViaAgent();
  void WriteAgentJob(USharedMemory& channel) const;
  EmailResult FollowAgent(MailAgentCaller& agent) const;

  const std::wstring client_;
  const HWND owner_;
  bool show_dialog_;
  const bool allow_agent_;
  bool allow_modeless_ = true;
  const MailEnvironment environment_;
};
