// "TolvaMailAgent". HALVANE_MAIL_ANSWER is the status to report, or one of "die", "corrupt" and "talk".

#include <cstring>

#include "baselib/ipc/shared_memory.h"
#include "tests/standins/mail/mail_record.h"

namespace {

using standin::Record;
using standin::Setting;

constexpr int64_t kSpecificCode = 0x1'0000'0007;

HANDLE HandleFrom(const std::wstring& digits) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(ParseLeadingInt(digits)));
}

void RecordJob(USharedMemory& channel) {
  Record("route", L"agent");
  for (const char* key :
       {"ShowUI", "MapiClientName", "Subject", "Message", "ToRecipientList", "CcRecipientList", "BccRecipientList"})
    Record(key, channel.ReadString(Utf8ToWide(key)));
  for (int64_t i = 0; i < channel.ReadInt(L"AttachmentPaths/count"); ++i) {
    Record("name", channel.ReadString(L"AttachmentNames/" + std::to_wstring(i)));
    standin::RecordContent(channel.ReadString(L"AttachmentPaths/" + std::to_wstring(i)));
  }
}

void Report(USharedMemory& channel, const wchar_t* event, bool manual_reset = false) {
  channel.WriteString(L"EmailEvent", event);
  SetEvent(manual_reset ? channel.GetManualResetEvent(L"NewEmailEvent") : channel.GetAutoResetEvent(L"NewEmailEvent"));
}

// The protocol has no acknowledgements, so the test gives them through the event that HALVANE_MAIL_HEARD names.
void Talk(USharedMemory& channel) {
  const UniqueHandle heard(OpenEventW(SYNCHRONIZE, FALSE, Setting(L"HALVANE_MAIL_HEARD").c_str()));
  channel.WriteString(L"SendMailProgress", L"0.5");
  Report(channel, L"SendMailProgressEvent", /*manual_reset=*/true);
  WaitForSingleObject(heard.get(), INFINITE);
  Report(channel, L"SendMailAbortedEvent");
  WaitForSingleObject(heard.get(), INFINITE);

  channel.WriteString(L"SendMailNotifyMessage", L"BeforeShowUI");
  Report(channel, L"SendMailNotifyEvent");
  // Returns only if the caller pumps its messages.
  const auto owner = reinterpret_cast<HWND>(channel.ReadInt(L"WndParent"));
  SendMessageW(owner, WM_NULL, 0, 0);
  Record("owner enabled", std::to_wstring(IsWindowEnabled(owner)));
}

void CorruptListHead(USharedMemory& channel, const std::wstring& name) {
  const SharedMemoryBlock block(name + L"_sm0");
  std::memset(block.data(), 0x7F, sizeof(int64_t));
  SetEvent(channel.GetAutoResetEvent(L"NewEmailEvent"));
}

}  // namespace

int main() {
  // It must not have been inherited.
  if (const HANDLE stray = HandleFrom(Setting(L"HALVANE_MAIL_STRAY_EVENT")))
    SetEvent(stray);
  const std::vector<std::wstring> arguments = SplitList(GetCommandLineW(), L" ", {});
  if (arguments.size() != 2)
    return 1;
  USharedMemory channel(arguments[1]);
  const std::wstring answer = Setting(L"HALVANE_MAIL_ANSWER");
  const HANDLE awaited[] = {channel.GetAutoResetEvent(L"NewCommand"), HandleFrom(arguments[0])};
  while (WaitForMultipleObjects(2, awaited, FALSE, INFINITE) == WAIT_OBJECT_0 && answer != L"die") {
    if (channel.ReadString(L"CommandName") == L"Quit") {
      Record("end", L"quit");
      return 0;
    }
    if (answer == L"corrupt") {
      CorruptListHead(channel, arguments[1]);
      continue;
    }
    RecordJob(channel);
    if (answer == L"talk")
      Talk(channel);
    channel.WriteInt(L"SendMailErrorCode", ParseLeadingInt(answer));
    channel.WriteInt(L"SendMailSpecificErrorCode", kSpecificCode);
    Report(channel, L"SendFinishedEvent");
  }
  return 1;
}
