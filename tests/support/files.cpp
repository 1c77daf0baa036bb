#include "tests/support/files.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace test {
namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& path) {
  return std::u8string(path.begin(), path.end());
}

}  // namespace

std::string ToHex(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t byte : bytes)
    text += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
  return text;
}

std::vector<uint8_t> FromHex(std::string_view digits) {
  std::string packed(digits);
  std::erase_if(packed, [](unsigned char digit) { return std::isspace(digit); });
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < packed.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(packed.substr(i, 2), nullptr, 16)));
  return bytes;
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(FromUtf8(path), ignored);
}

std::string ReadWholeFile(const std::string& path) {
  std::string content(fs::file_size(FromUtf8(path)), '\0');
  if (!std::ifstream(FromUtf8(path), std::ios::binary).read(content.data(), std::ssize(content)))
    throw std::runtime_error("cannot read " + path);
  return content;
}

void WriteWholeFile(const std::string& path, std::string_view content) {
  if (!std::ofstream(FromUtf8(path), std::ios::binary).write(content.data(), std::ssize(content)).flush())
    throw std::runtime_error("cannot write " + path);
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = L"Z:" + FromUtf8(path).wstring();
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(FromUtf8(path), ignored)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScratchFolder::ScratchFolder() {
  // Wine gives a longer name a short one of its first four letters and a 15-bit hash, and takes the first entry of
  // the folder whose hash matches for it; among the scratch folders of other tests, another one would then stand for
  // this one in every short path through it. A name of 8.3 form is its own short name, found as it is.
  constexpr uint64_t kSixHexDigits = 0xff'ffff;
  std::mt19937_64 random(std::random_device{}() ^ std::chrono::steady_clock::now().time_since_epoch().count());
  do {
    char name[sizeof("/tmp/hv123456.tst")] = {};
    std::snprintf(name, sizeof(name), "/tmp/hv%06llx.tst", static_cast<unsigned long long>(random() & kSixHexDigits));
    path_ = name;
  } while (!fs::create_directory(path_));
}

ScratchFolder::~ScratchFolder() {
  // Windows deletes neither a read-only file nor what a read-only folder holds, and remove_all gives up at the first.
  std::error_code ignored;
  for (auto entry = fs::recursive_directory_iterator(path_, ignored); entry != fs::recursive_directory_iterator();
       entry.increment(ignored))
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(std::string_view name, std::string_view content) const {
  const std::string path = Path(name);
  fs::create_directories(FromUtf8(path).parent_path());
  WriteWholeFile(path, content);
  return path;
}

std::vector<std::string> ScratchFolder::List() const {
  return ListFolder(path_);
}

}  // namespace test
