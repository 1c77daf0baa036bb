#pragma once

#include <memory>
#include <string>

#include "baselib/ipc/shared_memory.h"
#include "baselib/win/unique_handle.h"

// The value "MailAgentPath" under the editor's machine key; empty when no agent is installed.
std::wstring GetMailAgentPath();
bool IsMailAgentAvailable(const std::wstring& agent_path);

// One run of "TolvaMailAgent", which sends through a mail client that cannot be loaded into this process.
// Operations throw as USharedMemory does.
class MailAgentCaller {
 public:
  // What WaitEvent answers when the agent's process has ended.
  static constexpr wchar_t kAgentNotExists[] = L"AgentNotExists";

  // Makes a new channel and starts the agent; null when that fails.
  static std::unique_ptr<MailAgentCaller> Start(const std::wstring& agent_path);

  MailAgentCaller(std::unique_ptr<USharedMemory> channel, UniqueHandle process)
      : channel_(std::move(channel)), process_(std::move(process)) {}
  // Tells the agent to quit, and waits for it.
  ~MailAgentCaller();

  USharedMemory& channel() { return *channel_; }
  [[nodiscard]] bool SendCommand(const std::wstring& command);
  // The name of the agent's next event; empty when none comes within a few milliseconds.
  std::wstring WaitEvent();

 private:
  std::unique_ptr<USharedMemory> channel_;
  UniqueHandle process_;
};
