/*
 * Reads and replaces whole files of limited size. A replacement is written and flushed to a
 * temporary file beside the target and then moved over it, so a failed write leaves the old
 * contents in place.
 */
#include "BaseLib/src/win/whole_file.h"

#include "BaseLib/src/win/unique_handle.h"

namespace {

constexpr size_t kMaxFileBytes = 64 << 20;

bool WriteNewFile(const std::wstring& path, std::string_view bytes) {
  const UniqueHandle file = AdoptFileHandle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file.get());
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  // Sharing for reading only makes the open fail while another handle has write access.
  const UniqueHandle file = AdoptFileHandle(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<size_t>(size.QuadPart) > kMaxFileBytes)
    return std::nullopt;
  std::string bytes(size.LowPart, '\0');
  DWORD read = 0;
  // A short read counts as a failure, so the caller never gets part of a file.
  if (!ReadFile(file.get(), bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart)
    return std::nullopt;
  return bytes;
}

bool ReplaceFileBytes(const std::wstring& path, std::string_view bytes) {
  if (path.empty() || bytes.size() > kMaxFileBytes)
    return false;
  // No other thread of any process has this id at the moment.
  const std::wstring temporary = path + L'.' + std::to_wstring(GetCurrentThreadId()) + L".tmp";
  if (WriteNewFile(temporary, bytes) &&
      MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // Removes a partly written temporary file as well as a complete one that could not be moved.
  DeleteFileW(temporary.c_str());
  return false;
}
