#include "baselib/mail/mapi_sender.h"

#include "baselib/mail/attachments.h"
#include "baselib/mail/mail_bridge.h"
#include "baselib/win/message_pump.h"
#include "core/text/string_view.h"

namespace {

constexpr int kFirstUnicodeOutlook = 15;
// This client is always given temporary copies.
constexpr wchar_t kFoxmailClient[] = L"Foxmail";
constexpr float kProgressLoading = 0.25f;
constexpr float kProgressLoaded = 0.35f;
constexpr wchar_t kBeforeShowUI[] = L"BeforeShowUI";
constexpr wchar_t kAfterShowUI[] = L"AfterShowUI";
// WM_KICKIDLE, with which some hosts start idle work that must not run inside a send.
constexpr UINT kKickIdleMessage = 0x036A;

bool HasUnicodeSend(const LoadedModule& library) {
  return library.Find<void()>("MAPISendMailW") != nullptr;
}

// Makes the agent's window modal to its owner in this process.
class ScopedDisabledWindow {
 public:
  explicit ScopedDisabledWindow(HWND window) : window_(window), was_disabled_(EnableWindow(window, FALSE)) {}
  ScopedDisabledWindow(const ScopedDisabledWindow&) = delete;
  ScopedDisabledWindow& operator=(const ScopedDisabledWindow&) = delete;
  ~ScopedDisabledWindow() { EnableWindow(window_, !was_disabled_); }

 private:
  HWND window_;
  bool was_disabled_;
};

}  // namespace

std::shared_ptr<EmailSender> CreateEmailSender(const std::wstring& client, HWND owner, bool show_dialog,
                                               bool allow_agent) {
  return std::make_shared<MapiEmailSender>(client, owner, show_dialog, allow_agent);
}

EmailResult MapiEmailSender::SendImpl() {
  AllowSetForegroundWindow(ASFW_ANY);
  if (client_ == kOutlookClient && message().GetAttachmentCount() > 1)
    allow_modeless_ = false;
  const Route route = ChooseRoute();
  if (route == Route::Agent)
    return SendViaAgent();
  return route == Route::Unicode ? SendMapiUnicode() : SendMapiAnsi();
}

MapiEmailSender::Route MapiEmailSender::ChooseRoute() const {
  if (IsMessageAnsiRepresentable(message()) ||
      (client_ == kOutlookClient && environment_.outlook_major_version() < kFirstUnicodeOutlook) ||
      HasUnicodeSend(LoadSystemMapiLibrary(environment_.system_library)))
    return Route::Ansi;
  if (allow_agent_ && environment_.is_outlook_bitness_different(client_))
    return IsMailAgentAvailable(environment_.agent_path) ? Route::Agent : Route::Ansi;
  return !client_.empty() && HasUnicodeSend(LoadMapiLibrary(client_)) ? Route::Unicode : Route::Ansi;
}

EmailResult MapiEmailSender::SendMapiUnicode() {
  NotifyProgress(kProgressLoading);
  LoadMapiLibraryForClient(client_);
  NotifyProgress(kProgressLoaded);
  if (IsCancelled())
    return {EmailStatus::Cancelled};
  ShowDialogWithoutRecipients();
  const std::optional<std::vector<EmailAttachment>> files = NamedAttachments(message());
  return files ? CallClient(MapiEncoding::Unicode, *files) : EmailResult{EmailStatus::AttachmentNotPrepared};
}

EmailResult MapiEmailSender::SendMapiAnsi() {
  NotifyProgress(kProgressLoading);
  SetMapiModule(LoadSystemMapiLibrary(environment_.system_library));
  NotifyProgress(kProgressLoaded);
  if (IsCancelled())
    return {EmailStatus::Cancelled};
  ShowDialogWithoutRecipients();
  std::optional<std::vector<EmailAttachment>> files = NamedAttachments(message());
  if (!files)
    return {EmailStatus::AttachmentNotPrepared};
  // The bridge takes UTF-16, so it needs neither copies nor substitute names.
  if (!message().skip_bridge && GetDefaultMailClient() == kOutlookClient &&
      SendThroughMailBridge(message(), show_dialog_, owner_))
    return {EmailStatus::Sent};
  // An address that the code page has altered may be somebody else's.
  if (!AreRecipientsAnsiRepresentable(message()))
    return {EmailStatus::Failed};
  AttachmentTempFiles copies;
  if (!copies.MakeAnsi(*files, /*copy_all=*/client_ == kFoxmailClient))
    return {EmailStatus::AttachmentNotPrepared};
  return CallClient(MapiEncoding::Ansi, *files);
}

void MapiEmailSender::ShowDialogWithoutRecipients() {
  if (message().GetToCount() + message().GetCcCount() + message().GetBccCount() == 0)
    show_dialog_ = true;
}

EmailResult MapiEmailSender::CallClient(MapiEncoding encoding, const std::vector<EmailAttachment>& files) {
  if (IsCancelled())
    return {EmailStatus::Cancelled};
  NotifyMessage(kBeforeShowUI);
  const MapiLibrary library = GetMapiModule(environment_.system_library);
  const EmailResult result = CallMapiSendMail(library ? library->get() : nullptr,
                                              {encoding, owner_, show_dialog_, allow_modeless_}, message(), files);
  NotifyMessage(kAfterShowUI);
  return IsCancelled() ? EmailResult{EmailStatus::Cancelled} : result;
}

EmailResult MapiEmailSender::SendViaAgent() {
  const std::unique_ptr<MailAgentCaller> agent = MailAgentCaller::Start(environment_.agent_path);
  if (!agent)
    return {EmailStatus::AgentNotStarted};
  WriteAgentJob(agent->channel());
  if (!agent->SendCommand(L"SendImpl_MapiClient"))
    return {EmailStatus::Failed};
  const ScopedDisabledWindow modal(owner_);
  return FollowAgent(*agent);
}

void MapiEmailSender::WriteAgentJob(USharedMemory& channel) const {
  std::vector<std::wstring> paths;
  std::vector<std::wstring> names;
  for (const auto& [path, name] : message().GetAttachments()) {
    paths.push_back(path);
    names.push_back(name);
  }
  channel.WriteInt(L"ShowUI", show_dialog_);
  channel.WriteInt(L"WndParent", reinterpret_cast<intptr_t>(owner_));
  channel.WriteStringList(L"AttachmentPaths", paths);
  channel.WriteStringList(L"AttachmentNames", names);
  channel.WriteString(L"ToRecipientList", JoinRecipients(message().GetTo()));
  channel.WriteString(L"CcRecipientList", JoinRecipients(message().GetCc()));
  channel.WriteString(L"BccRecipientList", JoinRecipients(message().GetBcc()));
  channel.WriteString(L"Subject", message().GetSubject());
  channel.WriteString(L"Message", message().GetBody());
  channel.WriteString(L"MapiClientName", client_);
}

EmailResult MapiEmailSender::FollowAgent(MailAgentCaller& agent) const {
  USharedMemory& channel = agent.channel();
  MessagePump pump;
  for (bool window_open = false;;) {
    if (window_open && show_dialog_)
      pump.DispatchOne(/*dropped=*/kKickIdleMessage);
    const std::wstring event = agent.WaitEvent();
    if (event == MailAgentCaller::kAgentNotExists)
      return {EmailStatus::AgentEnded};
    if (event == L"SendFinishedEvent") {
      return {static_cast<EmailStatus>(channel.ReadInt(L"SendMailErrorCode")),
              channel.ReadInt(L"SendMailSpecificErrorCode")};
    }
    if (event == L"SendMailProgressEvent") {
      NotifyProgress(CQX_WideStringView(channel.ReadString(L"SendMailProgress")).ToFloat());
    } else if (event == L"SendMailAbortedEvent") {
      NotifyAborted();
    } else if (event == L"SendMailNotifyEvent") {
      const std::wstring text = channel.ReadString(L"SendMailNotifyMessage");
      window_open = text == kBeforeShowUI || (window_open && text != kAfterShowUI);
    }
  }
}
