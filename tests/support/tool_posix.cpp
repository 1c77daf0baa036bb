/*
 * Runs the command through the shell; if a signal ends that, the result is 128 plus its number, as
 * 137 for 9.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/tool_launch.h"

namespace test {

int LaunchTool(const std::vector<std::string>& command, const ScratchFolder& streams) {
  constexpr int kSignalBase = 128;
  const int status = std::system(ShellLine(command, streams).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
}

}  // namespace test
