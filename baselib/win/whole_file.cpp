#include "baselib/win/whole_file.h"

#include "baselib/win/unique_handle.h"
#include "core/io/replacement_file.h"

namespace {

constexpr size_t kMaxFileBytes = 64 << 20;

}  // namespace

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  const UniqueHandle file =
      AdoptFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<size_t>(size.QuadPart) > kMaxFileBytes)
    return std::nullopt;
  std::string bytes(size.LowPart, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart)
    return std::nullopt;
  return bytes;
}

bool ReplaceFileBytes(const std::wstring& path, std::string_view bytes) {
  if (bytes.size() > kMaxFileBytes)
    return false;
  ReplacementFile file{CQX_WideString(path)};
  return file.Stream() && file.Stream()->WriteBlock(bytes.data(), bytes.size()) && file.Commit();
}
