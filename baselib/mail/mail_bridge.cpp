#include "baselib/mail/mail_bridge.h"

#include "baselib/win/loaded_module.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr int32_t kStateSent = 2;

using CreateInstance = void*(bool show_dialog, HWND owner);
using SendEmail = bool(void* instance, const wchar_t* to, const wchar_t* body, const wchar_t* subject,
                       const SendEmailOptions* options);
using GetLastState = int32_t(void* instance);
using ReleaseInstance = void(void* instance);

std::wstring AttachmentPathList(const EmailMessage& message) {
  std::wstring paths;
  for (const EmailAttachment& attachment : message.GetAttachments()) {
    if (!attachment.path.empty())
      paths += (paths.empty() ? L"" : L"|") + attachment.path;
  }
  return paths;
}

}  // namespace

bool SendThroughMailBridge(const EmailMessage& message, bool show_dialog, HWND owner) {
  const LoadedModule bridge =
      LoadedModule::LoadBesideItsImports(JoinPath(FolderOf(HostExecutablePath()), L"MailBridge.dll"));
  const auto create = bridge.Find<CreateInstance>("CreateSendEmailInstance");
  const auto send = bridge.Find<SendEmail>("SendEmail");
  const auto get_last_state = bridge.Find<GetLastState>("GetLastState");
  const auto release = bridge.Find<ReleaseInstance>("ReleaseSendEmailInstance");
  if (!create || !send || !get_last_state || !release)
    return false;
  const std::unique_ptr<void, ReleaseInstance*> instance(create(show_dialog, owner), release);
  if (!instance)
    return false;

  const std::wstring paths = AttachmentPathList(message);
  const std::wstring to = JoinTerminated(message.GetTo(), L';');
  const std::wstring cc = JoinTerminated(message.GetCc(), L';');
  const std::wstring bcc = JoinTerminated(message.GetBcc(), L';');
  const SendEmailOptions options = {.attachment_paths = paths.c_str(), .cc = cc.c_str(), .bcc = bcc.c_str()};
  const bool accepted =
      send(instance.get(), to.c_str(), message.GetBody().c_str(), message.GetSubject().c_str(), &options);
  return get_last_state(instance.get()) == kStateSent && accepted;
}
