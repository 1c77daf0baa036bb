#pragma once

#include <memory>
#include <string>

namespace test {

// Makes `folder` the temporary folder of this process, TMPDIR on POSIX and TMP on Windows; an empty name gives the
// system's back.
void SetTemporaryFolder(const std::string& folder);

// Points the temporary folder at `folder` for the scope.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& folder) { SetTemporaryFolder(folder); }
  ~TemporaryFolder() { SetTemporaryFolder(""); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

// While it lives, writes beyond the first megabyte of a file fail, as on a disk that is full.
class FullDisk {
 public:
  // Null where the system cannot limit the size of a file for a process, as on Windows.
  static std::unique_ptr<FullDisk> Make();
  virtual ~FullDisk() = default;
};

}  // namespace test
