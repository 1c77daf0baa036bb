#include "baselib/mail/mapi_call.h"

#include <deque>

#include "baselib/mail/simple_mapi.h"
#include "baselib/win/loaded_module.h"
#include "baselib/win/wide_text.h"

namespace {

// A Simple MAPI message with everything that it points to.
template <class Char>
class MessageRecord {
 public:
  MessageRecord(const EmailMessage& message, const std::vector<EmailAttachment>& files) {
    AddRecipients(MAPI_TO, message.GetTo());
    AddRecipients(MAPI_CC, message.GetCc());
    AddRecipients(MAPI_BCC, message.GetBcc());
    const ULONG position = message.GetBody().empty() ? simple_mapi::kNoPosition : 0;
    for (const EmailAttachment& file : files)
      files_.push_back({.position = position, .path = Keep(file.path), .name = Keep(file.name)});
    record_ = {.subject = Keep(message.GetSubject()),
               .text = Keep(message.GetBody()),
               .recipient_count = static_cast<ULONG>(recipients_.size()),
               .recipients = recipients_.empty() ? nullptr : recipients_.data(),
               .file_count = static_cast<ULONG>(files_.size()),
               .files = files_.empty() ? nullptr : files_.data()};
  }
  MessageRecord(const MessageRecord&) = delete;
  MessageRecord& operator=(const MessageRecord&) = delete;

  const simple_mapi::Message<Char>* get() const { return &record_; }

 private:
  const Char* Keep(const std::wstring& text) {
    if constexpr (std::is_same_v<Char, char>)
      return texts_.emplace_back(WideToAnsi(text)).c_str();
    else
      return texts_.emplace_back(text).c_str();
  }

  void AddRecipients(ULONG kind, const std::vector<std::wstring>& addresses) {
    for (const std::wstring& address : addresses)
      recipients_.push_back({.recipient_class = kind, .name = Keep(address), .address = Keep(L"SMTP:" + address)});
  }

  std::deque<std::basic_string<Char>> texts_;
  std::vector<simple_mapi::Recipient<Char>> recipients_;
  std::vector<simple_mapi::File<Char>> files_;
  simple_mapi::Message<Char> record_;
};

ULONG FlagsOf(const MapiCall& call) {
  if (!call.show_dialog)
    return MAPI_LOGON_UI;
  return MAPI_LOGON_UI | MAPI_DIALOG | (call.allow_modeless ? simple_mapi::kDialogModeless : 0);
}

template <class Char>
ULONG Call(HMODULE library, const char* entry, const MapiCall& call, const MessageRecord<Char>& message) {
  const auto send = FindModuleEntry<simple_mapi::SendMail<Char>>(library, entry);
  return send ? send(0, call.owner, message.get(), FlagsOf(call), 0) : static_cast<ULONG>(E_FAIL);
}

EmailStatus StatusOf(ULONG answer) {
  switch (answer) {
    case SUCCESS_SUCCESS:
      return EmailStatus::Sent;
    case MAPI_USER_ABORT:
      return EmailStatus::Cancelled;
    case MAPI_E_LOGIN_FAILURE:
      return EmailStatus::LogonFailed;
    case MAPI_E_ATTACHMENT_OPEN_FAILURE:
      return EmailStatus::AttachmentNotOpened;
    default:
      return EmailStatus::Failed;
  }
}

}  // namespace

EmailResult CallMapiSendMail(HMODULE library, const MapiCall& call, const EmailMessage& message,
                             const std::vector<EmailAttachment>& files) {
  const ULONG answer = call.encoding == MapiEncoding::Ansi
                           ? Call<char>(library, "MAPISendMail", call, {message, files})
                           : Call<wchar_t>(library, "MAPISendMailW", call, {message, files});
  return {StatusOf(answer), answer};
}
