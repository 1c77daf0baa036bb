// "MailBridge.dll". It reports the state in HALVANE_BRIDGE_STATE, or else "sent".

#include "baselib/mail/mail_bridge.h"
#include "tests/standins/mail/mail_record.h"

using standin::Record;

extern "C" {

__declspec(dllexport) void* CreateSendEmailInstance(bool show_dialog, HWND) {
  static int instance;
  Record("route", L"bridge");
  Record("dialog", std::to_wstring(show_dialog));
  return &instance;
}

__declspec(dllexport) bool SendEmail(void*, const wchar_t* to, const wchar_t* body, const wchar_t* subject,
                                     const SendEmailOptions* options) {
  Record("subject", subject);
  Record("body", body);
  Record("to", to);
  Record("cc", options->cc);
  Record("bcc", options->bcc);
  for (const std::wstring& path : SplitList(options->attachment_paths, L"|", {})) {
    Record("path", path);
    standin::RecordContent(path);
  }
  return options->flag;
}

__declspec(dllexport) int GetLastState(void*) {
  return ParseLeadingInt(NonEmpty(standin::Setting(L"HALVANE_BRIDGE_STATE")).value_or(L"2"));
}

__declspec(dllexport) void ReleaseSendEmailInstance(void*) {
  Record("end", L"released");
}
}
