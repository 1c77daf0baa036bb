/*
 * Takes over log settings through named system objects and tests whether a log file may be used.
 * ReadHandOverSettings finds an ini file's path in a named shared mapping and reads the level and
 * file name from that ini. It returns the file name as the ini gives it; IsOwnLogFile is the
 * separate test of such a name against a log folder. SignalHandOverTaken sets a named event.
 * Mapping and event names are one prefix plus `_Setting` or `_Finish`, so both calls need the same
 * prefix.
 */
#include "BaseLib/src/log/hand_over.h"

#include "BaseLib/src/win/path.h"
#include "BaseLib/src/win/unique_handle.h"

namespace SimpleLog {
namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr UINT kFileAppenderKind = 0;
constexpr wchar_t kLogExtension[] = L"log";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool SameText(std::wstring_view first, std::wstring_view second) {
  return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The folder's path with every link resolved; empty when it cannot be opened.
std::wstring FinalFolderPath(const std::wstring& folder) {
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Access 0 is enough to query
  // the path.
  const UniqueHandle handle = AdoptFileHandle(
      CreateFileW(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  wchar_t path[MAX_PATH];
  const DWORD length = handle ? GetFinalPathNameByHandleW(handle.get(), path, MAX_PATH, VOLUME_NAME_DOS) : 0;
  // When the buffer is too small, the call returns the size it needs, so a length of MAX_PATH or
  // more means that `path` holds no result.
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

std::wstring ReadIniPath(const std::wstring& mapping_name) {
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name.c_str()));
  const UniqueMappedView view(mapping ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr);
  if (!view)
    return {};
  // A view is at least one page long.
  const std::wstring units(static_cast<const wchar_t*>(view.get()), MAX_PATH);
  // Text without a terminator in the first MAX_PATH units is rejected, not cut short.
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
  // The default -1 differs from the file kind 0, so an ini without an `appender` entry leaves the
  // file name empty and still delivers the level.
  if (GetPrivateProfileIntW(kSection, L"appender", -1, ini.c_str()) == kFileAppenderKind)
    GetPrivateProfileStringW(kSection, L"filename", L"", file, MAX_PATH, ini.c_str());
  return HandOverSettings{level, file};
}

bool IsOwnLogFile(const std::wstring& file, const std::wstring& log_folder) {
  wchar_t full[MAX_PATH];
  const DWORD length = file.empty() || log_folder.empty() ? 0 : GetFullPathNameW(file.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH)
    return false;
  const std::wstring path(full, length);
  // A colon in the name would name a stream of another file.
  const std::wstring name = GetFileNameWithExtension(path);
  const std::wstring folder = FinalFolderPath(FolderOf(path));
  // An unopenable folder gives an empty path. Without the test for it, two such folders would
  // compare as equal.
  if (name.find(L':') != std::wstring::npos || !SameText(ExtensionOf(name), kLogExtension) || folder.empty() ||
      !SameText(folder, FinalFolderPath(log_folder)))
    return false;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself and not its target, so that the attribute
  // test below can see the link.
  const UniqueHandle existing = AdoptFileHandle(
      CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // A file that does not exist yet is acceptable; any other failure to open it is not.
  if (!existing)
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  BY_HANDLE_FILE_INFORMATION status;
  constexpr DWORD kNoPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  // A link count above 1 means that the same file also has another name, possibly in another
  // folder.
  return GetFileInformationByHandle(existing.get(), &status) && !(status.dwFileAttributes & kNoPlainFile) &&
         status.nNumberOfLinks == 1;
}

void SignalHandOverTaken(const std::wstring& name_prefix) {
  if (const UniqueHandle event{OpenEventW(EVENT_MODIFY_STATE, FALSE, (name_prefix + L"_Finish").c_str())})
    SetEvent(event.get());
}

}  // namespace SimpleLog
