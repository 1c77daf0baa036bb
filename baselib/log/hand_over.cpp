#include "baselib/log/hand_over.h"

#include "baselib/win/path.h"
#include "baselib/win/unique_handle.h"

namespace SimpleLog {
namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr UINT kFileAppenderKind = 0;
constexpr wchar_t kLogExtension[] = L"log";
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = kShareReadWrite | FILE_SHARE_DELETE;
constexpr DWORD kNoPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

bool SameText(std::wstring_view first, std::wstring_view second) {
  return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The path of an open file or folder with every link resolved; empty when it cannot be had.
std::wstring FinalPath(HANDLE handle) {
  wchar_t path[MAX_PATH];
  const DWORD length = handle ? GetFinalPathNameByHandleW(handle, path, MAX_PATH, VOLUME_NAME_DOS) : 0;
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

std::wstring FinalFolderPath(const std::wstring& folder) {
  const UniqueHandle handle = AdoptFileHandle(
      CreateFileW(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return FinalPath(handle.get());
}

std::wstring ReadIniPath(const std::wstring& mapping_name) {
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name.c_str()));
  const UniqueMappedView view(mapping ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr);
  if (!view)
    return {};
  // A view is at least one page long.
  const std::wstring units(static_cast<const wchar_t*>(view.get()), MAX_PATH);
  const size_t end = units.find(L'\0');
  return end == std::wstring::npos ? std::wstring() : units.substr(0, end);
}

}  // namespace

std::optional<HandOverSettings> ReadHandOverSettings(const std::wstring& name_prefix) {
  const std::wstring ini = ReadIniPath(name_prefix + L"_Setting");
  if (ini.empty())
    return std::nullopt;
  const auto level = static_cast<Level>(GetPrivateProfileIntW(kSection, L"level", 0, ini.c_str()));
  if (level < Level::Debug || level > Level::Fatal)
    return std::nullopt;
  wchar_t file[MAX_PATH] = {};
  if (GetPrivateProfileIntW(kSection, L"appender", -1, ini.c_str()) == kFileAppenderKind)
    GetPrivateProfileStringW(kSection, L"filename", L"", file, MAX_PATH, ini.c_str());
  return HandOverSettings{level, file};
}

UniqueHandle OpenOwnLogFile(const std::wstring& file, const std::wstring& log_folder) {
  wchar_t full[MAX_PATH];
  const DWORD length = file.empty() || log_folder.empty() ? 0 : GetFullPathNameW(file.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH)
    return {};
  const std::wstring path(full, length);
  // A colon in the name would name a stream of another file.
  const std::wstring name = GetFileNameWithExtension(path);
  const std::wstring folder = FinalFolderPath(log_folder);
  if (name.find(L':') != std::wstring::npos || !SameText(ExtensionOf(name), kLogExtension) || folder.empty() ||
      !SameText(FinalFolderPath(FolderOf(path)), folder))
    return {};
  // A link in the last place is opened as itself, and then refused.
  UniqueHandle log = AdoptFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, kShareReadWrite, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  bool created = false;
  if (!log && GetLastError() == ERROR_FILE_NOT_FOUND) {
    log = AdoptFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareReadWrite, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    created = log.get() != nullptr;
  }
  BY_HANDLE_FILE_INFORMATION status;
  if (!log || (GetFileInformationByHandle(log.get(), &status) && !(status.dwFileAttributes & kNoPlainFile) &&
               status.nNumberOfLinks == 1 && SameText(FolderOf(FinalPath(log.get())), folder)))
    return log;
  // Made in a folder that was not ours by the time it was made.
  if (created) {
    FILE_DISPOSITION_INFO disposition = {.DeleteFile = TRUE};
    SetFileInformationByHandle(log.get(), FileDispositionInfo, &disposition, sizeof disposition);
  }
  return {};
}

void SignalHandOverTaken(const std::wstring& name_prefix) {
  if (const UniqueHandle event{OpenEventW(EVENT_MODIFY_STATE, FALSE, (name_prefix + L"_Finish").c_str())})
    SetEvent(event.get());
}

}  // namespace SimpleLog
