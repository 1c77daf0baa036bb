/*
 * Runs a command from a Windows program and waits for its exit code. LaunchTool gives names ending
 * in .exe the three stream files as inherited handles and waits on the process; other commands go
 * into a shell script, whose exit code comes back through a file. Both ways build their command
 * line in Start.
 */
#include <windows.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "tests/support/tool_launch.h"

namespace test {
namespace {

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

// Quotes a word as CommandLineToArgvW reads it.
std::wstring Quoted(const std::string& word) {
  const std::wstring wide = std::filesystem::path(std::u8string(word.begin(), word.end())).native();
  // An empty word needs the quotes, or it would vanish from the line.
  if (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos)
    return wide;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t letter : wide) {
    // Backslashes escape only before a quote, so the run already written is doubled and one more
    // added: a\"b becomes a\\\"b.
    if (letter == L'"')
      quoted.append(backslashes + 1, L'\\');
    backslashes = letter == L'\\' ? backslashes + 1 : 0;
    quoted += letter;
  }
  // A run at the end is doubled too, or it would escape the closing quote.
  return quoted.append(backslashes, L'\\') + L'"';
}

Handle OpenInheritable(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  // OPEN_ALWAYS creates a missing file, so a command without input reads an empty one.
  return {CreateFileW(WindowsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inheritable, OPEN_ALWAYS, 0, nullptr),
          CloseHandle};
}

Handle Start(const std::vector<std::string>& command, STARTUPINFOW startup) {
  std::wstring line;
  for (const std::string& word : command)
    line += (line.empty() ? L"" : L" ") + Quoted(word);
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // The script's start passes an empty startup and so inherits no handles.
  const BOOL inherit = startup.dwFlags == STARTF_USESTDHANDLES;
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit, 0, nullptr, nullptr, &startup, &process))
    throw std::runtime_error("cannot start " + command[0]);
  CloseHandle(process.hThread);
  return {process.hProcess, CloseHandle};
}

int LaunchWindowsProgram(const std::vector<std::string>& command, const ScratchFolder& streams) {
  const Handle in = OpenInheritable(streams.Path("in"));
  const Handle out = OpenInheritable(streams.Path("out"));
  const Handle err = OpenInheritable(streams.Path("err"));
  STARTUPINFOW startup = {};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();

  const Handle process = Start(command, startup);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.get(), &exit_code);
  return static_cast<int>(exit_code);
}

// Wine starts a Linux program but gives no handle to wait on, so a script leaves the exit code in a file.
int LaunchLinuxProgram(const std::vector<std::string>& command, const ScratchFolder& streams) {
  const std::string pending = streams.Path("pending");
  // The code is written under another name and then moved, so the loop below cannot read a file
  // that is still empty.
  const std::string script = "export PATH=/usr/bin:/bin\nunset TEMP TMP\n" + ShellLine(command, streams) +
                             "\necho $? >" + pending + "\nmv " + pending + " " + streams.Path("code") + "\n";
  Start({"Z:\\bin\\sh.", streams.Write("script", script)}, {});
  while (!FileExists(streams.Path("code")))
    Sleep(5);
  return std::stoi(streams.Read("code"));
}

}  // namespace

int LaunchTool(const std::vector<std::string>& command, const ScratchFolder& streams) {
  return command[0].ends_with(".exe") ? LaunchWindowsProgram(command, streams) : LaunchLinuxProgram(command, streams);
}

}  // namespace test
