/*
 * Runs external programs with their standard streams kept as files in a scratch folder. RunTool
 * reads both outputs back before the folder is removed at the end of its scope.
 */
#include "tests/support/tool.h"

#include <stdexcept>

#include "tests/support/tool_launch.h"

namespace test {

std::string ShellLine(const std::vector<std::string>& command, const ScratchFolder& streams) {
  std::string line;
  for (const std::string& word : command) {
    line += '\'';
    // Inside single quotes only the quote itself needs care: it's becomes 'it'\''s'.
    for (const char letter : word)
      line += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    line += "' ";
  }
  return line + "<" + streams.Path("in") + " >" + streams.Path("out") + " 2>" + streams.Path("err");
}

ToolResult RunTool(const std::vector<std::string>& command, std::string_view input) {
  const ScratchFolder streams;
  streams.Write("in", input);
  const int exit_code = LaunchTool(command, streams);
  return {exit_code, streams.Read("out"), streams.Read("err")};
}

std::string ToolOutput(const std::vector<std::string>& command, std::string_view input) {
  ToolResult result = RunTool(command, input);
  if (result.exit_code != 0)
    throw std::runtime_error(command[0] + " exited with " + std::to_string(result.exit_code) + ": " + result.err);
  // A member of a local is not moved implicitly on return, hence std::move.
  return std::move(result.out);
}

}  // namespace test
