/*
 * Starts this program again to run one disabled test, polls for the file that the child creates
 * when it is ready, and then terminates the child. The folder is passed in the environment, which
 * the child inherits.
 */
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/core/io/killed_save.h"
#include "tests/support/files.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

}  // namespace

bool KillSaveMidway(const std::string& folder, const std::string& child) {
  SetEnvironmentVariableA(kSaveFolderVariable, folder.c_str());
  wchar_t program[MAX_PATH];
  if (!GetModuleFileNameW(nullptr, program, MAX_PATH))
    return false;
  // CreateProcessW may write to its command line, so it gets a string's own buffer; the quotes
  // keep a path with spaces whole.
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=*.DISABLED_" +
                         std::wstring(child.begin(), child.end()) + L" --gtest_also_run_disabled_tests";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The 10 ms wait on the process also paces the polling.
  while (!test::FileExists(folder + "/ready") && std::chrono::steady_clock::now() < deadline &&
         WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
  }
  const bool ready = test::FileExists(folder + "/ready");
  TerminateProcess(process.hProcess, 1);
  // Termination is asynchronous, and the child's files are closed only once it has ended.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ready;
}
