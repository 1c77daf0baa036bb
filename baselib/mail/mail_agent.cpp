#include "baselib/mail/mail_agent.h"

#include <objbase.h>

#include <vector>

#include "baselib/product/installation.h"
#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr DWORD kEventWaitMilliseconds = 5;
constexpr wchar_t kAgentEvent[] = L"NewEmailEvent";

std::wstring NewGuidText() {
  GUID guid;
  wchar_t braced[sizeof("{00000000-0000-0000-0000-000000000000}")] = {};
  if (FAILED(CoCreateGuid(&guid)) || !StringFromGUID2(guid, braced, std::size(braced)))
    return {};
  return TrimChars(CharLowerW(braced), L"{}");
}

// Of all the host's inheritable handles, the child gets only `inherited`.
UniqueHandle StartProcess(const std::wstring& program, std::wstring command_line, HANDLE inherited) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<std::byte> storage(size);
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof(startup);
  startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size))
    return nullptr;
  const UniqueResource<LPPROC_THREAD_ATTRIBUTE_LIST, DeleteProcThreadAttributeList> attributes(startup.lpAttributeList);
  PROCESS_INFORMATION started = {};
  if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited, sizeof(inherited),
                                 nullptr, nullptr) ||
      !CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, /*bInheritHandles=*/TRUE,
                      NORMAL_PRIORITY_CLASS | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                      &started))
    return nullptr;
  const UniqueHandle thread(started.hThread);
  return UniqueHandle(started.hProcess);
}

}  // namespace

std::wstring GetMailAgentPath() {
  return ReadMachineText(GetProductMachineKey(ProductCode::Editor), L"MailAgentPath").value_or(L"");
}

bool IsMailAgentAvailable(const std::wstring& agent_path) {
  return FileExists(agent_path);
}

std::unique_ptr<MailAgentCaller> MailAgentCaller::Start(const std::wstring& agent_path) {
  const std::wstring guid = NewGuidText();
  // The agent waits on this handle to notice that its caller has gone.
  const UniqueHandle caller(OpenProcess(SYNCHRONIZE, /*bInheritHandle=*/TRUE, GetCurrentProcessId()));
  if (guid.empty() || !caller)
    return nullptr;
  const std::wstring name = L"TolvaMailAgent" + guid;
  auto channel = std::make_unique<USharedMemory>(name);
  // An event lives only while someone holds it, and the agent may signal and leave at any time.
  if (!channel->GetAutoResetEvent(kAgentEvent) || !channel->GetManualResetEvent(kAgentEvent))
    return nullptr;
  // The agent expects no program name in front.
  const std::wstring command_line = std::to_wstring(reinterpret_cast<intptr_t>(caller.get())) + L' ' + name;
  UniqueHandle process = StartProcess(agent_path, command_line, caller.get());
  return process ? std::make_unique<MailAgentCaller>(std::move(channel), std::move(process)) : nullptr;
}

MailAgentCaller::~MailAgentCaller() {
  bool told = false;
  try {
    told = SendCommand(L"Quit");
  } catch (const std::exception&) {
    // The channel is corrupt.
  }
  if (told || TerminateProcess(process_.get(), EXIT_FAILURE))
    WaitForSingleObject(process_.get(), INFINITE);
}

bool MailAgentCaller::SendCommand(const std::wstring& command) {
  channel_->WriteString(L"CommandName", command);
  return SetEvent(channel_->GetAutoResetEvent(L"NewCommand"));
}

std::wstring MailAgentCaller::WaitEvent() {
  // The process comes last, so that the result of an agent that has already left is still heard.
  const HANDLE objects[] = {channel_->GetAutoResetEvent(kAgentEvent), channel_->GetManualResetEvent(kAgentEvent),
                            process_.get()};
  const DWORD woken = WaitForMultipleObjects(std::size(objects), objects, FALSE, kEventWaitMilliseconds);
  if (woken == WAIT_TIMEOUT)
    return {};
  if (woken != WAIT_OBJECT_0 && woken != WAIT_OBJECT_0 + 1)
    return kAgentNotExists;
  // Before the read, so that no later event is lost.
  ResetEvent(objects[1]);
  return channel_->ReadString(L"EmailEvent");
}
