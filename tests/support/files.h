#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Paths in the tests are UTF-8 and begin with "/". That form serves Linux tools and, on Wine's drive Z:, Windows too.
namespace test {

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string AsText(std::span<const uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string ToHex(std::span<const uint8_t> bytes);
// White space between the digit pairs is ignored.
std::vector<uint8_t> FromHex(std::string_view digits);

bool FileExists(const std::string& path);
// Both throw on failure, which fails the test.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view content);

// The form that Windows' own functions return: "Z:\tmp\name".
std::wstring WindowsPath(const std::string& path);

// An empty folder that is removed, with its content, at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Makes the folders that the name holds, and returns the file's path.
  std::string Write(std::string_view name, std::string_view content) const;
  std::string Read(std::string_view name) const { return ReadWholeFile(Path(name)); }
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace test
