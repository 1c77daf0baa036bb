#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test {

struct ToolResult {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// Runs a program to its end, without a shell's word splitting. Under Wine a name that ends in ".exe" is started as a
// Windows program and any other as a Linux one, so the checkers serve all three builds.
ToolResult RunTool(const std::vector<std::string>& command, std::string_view input = "");

// The same for a program that has to succeed: returns its output, or throws, which fails the test.
std::string ToolOutput(const std::vector<std::string>& command, std::string_view input = "");

}  // namespace test
