/*
 * Sets TMP, or removes it for an empty name, and has no full disk to offer.
 */
#include <windows.h>

#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace test {

void SetTemporaryFolder(const std::string& folder) {
  SetEnvironmentVariableW(L"TMP", folder.empty() ? nullptr : WindowsPath(folder).c_str());
}

std::unique_ptr<FullDisk> FullDisk::Make() {
  return nullptr;
}

}  // namespace test
