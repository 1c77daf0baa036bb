/*
 * Sets TMPDIR, and imitates a full disk by limiting the size of files.
 */
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/environment.h"

namespace test {
namespace {

constexpr rlim_t kFullDiskBytes = 1 << 20;

class LimitedFileSize final : public FullDisk {
 public:
  // With SIGXFSZ ignored, a write beyond the limit fails instead of ending the process.
  LimitedFileSize() : ignored_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &kept_);
    // Only the soft limit changes, since a lowered hard limit could not be raised again without
    // privileges.
    const rlimit limit = {kFullDiskBytes, kept_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~LimitedFileSize() override {
    setrlimit(RLIMIT_FSIZE, &kept_);
    signal(SIGXFSZ, ignored_);
  }

 private:
  void (*ignored_)(int);
  rlimit kept_ = {};
};

}  // namespace

void SetTemporaryFolder(const std::string& folder) {
  folder.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", folder.c_str(), 1);
}

std::unique_ptr<FullDisk> FullDisk::Make() {
  return std::make_unique<LimitedFileSize>();
}

}  // namespace test
