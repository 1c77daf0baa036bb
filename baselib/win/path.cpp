#include "baselib/win/path.h"

#include <shlobj.h>

#include "baselib/win/unique_handle.h"

namespace {

constexpr std::wstring_view kSeparators = L"\\/";
constexpr size_t kMaxPathUnits = 32768;

// `query(buffer, capacity)` answers the length written, 0 on failure, or at least `capacity` when it needs more.
template <class Query>
std::wstring QueryPath(Query query) {
  for (size_t capacity = MAX_PATH; capacity <= 2 * kMaxPathUnits; capacity *= 2) {
    std::wstring path(capacity, L'\0');
    const size_t length = query(path.data(), static_cast<DWORD>(capacity));
    if (length < capacity) {
      path.resize(length);
      return path;
    }
  }
  return {};
}

size_t ExtensionDot(std::wstring_view path) {
  const size_t last = path.find_last_of(L".\\/");
  return last != std::wstring_view::npos && path[last] == L'.' ? last : std::wstring_view::npos;
}

}  // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  if (folder.empty())
    return {};
  std::wstring path(folder);
  if (kSeparators.find(path.back()) == std::wstring_view::npos)
    path += L'\\';
  if (name.starts_with(L'\\'))
    name.remove_prefix(1);
  return path.append(name);
}

std::wstring FolderOf(std::wstring_view path) {
  const size_t separator = path.find_last_of(kSeparators);
  return std::wstring(path.substr(0, separator == std::wstring_view::npos ? 0 : separator));
}

std::wstring GetFileNameWithExtension(std::wstring_view path) {
  if (path.size() >= 2 && path[1] == L':')
    path.remove_prefix(2);
  return std::wstring(path.substr(path.find_last_of(kSeparators) + 1));
}

std::wstring ExtensionOf(std::wstring_view path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot + 1));
}

std::wstring WithoutExtension(std::wstring_view path) {
  return std::wstring(path.substr(0, ExtensionDot(path)));
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EnsureFolderExists(const std::wstring& folder) {
  std::vector<std::wstring> missing;
  for (std::wstring level = folder; !level.empty() && !FolderExists(level); level = FolderOf(level))
    missing.push_back(level);
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (CreateDirectoryW(level->c_str(), nullptr))
      SetFileAttributesW(level->c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  return FolderExists(folder);
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE first = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
  if (first == INVALID_HANDLE_VALUE)
    return std::nullopt;
  const UniqueResource<HANDLE, FindClose> search(first);
  std::vector<FolderEntry> entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..")
      entries.push_back({std::wstring(name), found.dwFileAttributes});
  } while (FindNextFileW(search.get(), &found));
  return entries;
}

std::wstring ModuleFilePath(HMODULE module) {
  return QueryPath([module](wchar_t* buffer, DWORD capacity) { return GetModuleFileNameW(module, buffer, capacity); });
}

std::wstring SystemFolder() {
  return QueryPath(GetSystemDirectoryW);
}

std::wstring SpecialFolder(int csidl) {
  wchar_t folder[MAX_PATH] = {};
  return SHGetSpecialFolderPathW(nullptr, folder, csidl, FALSE) ? folder : L"";
}

std::wstring DllDirectory() {
  return QueryPath([](wchar_t* buffer, DWORD capacity) { return GetDllDirectoryW(capacity, buffer); }).c_str();
}

std::wstring ExpandEnvironmentVariables(const std::wstring& path) {
  // This function counts the terminator.
  const auto expand = [&](wchar_t* buffer, DWORD capacity) {
    return ExpandEnvironmentStringsW(path.c_str(), buffer, capacity);
  };
  return QueryPath(expand).c_str();
}

std::wstring TempFolder() {
  return QueryPath([](wchar_t* buffer, DWORD capacity) { return GetTempPathW(capacity, buffer); });
}

std::wstring ShortPathOf(const std::wstring& path) {
  return QueryPath([&](wchar_t* buffer, DWORD capacity) { return GetShortPathNameW(path.c_str(), buffer, capacity); });
}

std::wstring LongPathOf(const std::wstring& path) {
  return QueryPath([&](wchar_t* buffer, DWORD capacity) { return GetLongPathNameW(path.c_str(), buffer, capacity); });
}
