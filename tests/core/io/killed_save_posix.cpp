/*
 * Runs a save in a forked copy of this program and kills it at a known point. The folder goes to
 * the child through the environment, and the child answers by creating a file there.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/core/io/killed_save.h"
#include "tests/support/files.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

}  // namespace

bool KillSaveMidway(const std::string& folder, const std::string& child_test) {
  setenv(kSaveFolderVariable, folder.c_str(), 1);
  const std::string filter = "--gtest_filter=*.DISABLED_" + child_test;
  const pid_t child = fork();
  if (child == 0) {
    execl("/proc/self/exe", "child", filter.c_str(), "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers inherited from the parent.
    _exit(127);
  }
  if (child < 0)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  // A child that exits early ends the wait at once instead of using up the whole minute.
  while (!test::FileExists(folder + "/ready") && std::chrono::steady_clock::now() < deadline &&
         waitpid(child, &status, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool ready = test::FileExists(folder + "/ready");
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return ready;
}
