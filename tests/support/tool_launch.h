#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace test {

// Runs a command on the files "in", "out" and "err" of a folder and returns its exit code. One for each platform.
int LaunchTool(const std::vector<std::string>& command, const ScratchFolder& streams);

// The line with which /bin/sh does that.
std::string ShellLine(const std::vector<std::string>& command, const ScratchFolder& streams);

}  // namespace test
